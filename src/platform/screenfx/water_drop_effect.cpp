/*
 * Simulates rain drops on a camera lens and describes them for drawing. Update and Simulate both
 * advance time through Step, which ages and slides the drops, removes the finished ones and then
 * lands new ones through Spawn. Spawn draws its numbers from a seeded generator that OnEnable
 * restarts. DescribeLens only reads this state, copying the drops with their current opacity into
 * a view for the renderer.
 */
#include "platform/screenfx/water_drop_effect.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/reflect/reflect.h"
#include "engine/render/camera.h"

RR_REFLECT(WaterDropEffect) {
    rr::Type<WaterDropEffect>("WaterDropEffect")
        .base<Behaviour>()
        .field("intensity", &WaterDropEffect::intensity)
        .field("dropRate", &WaterDropEffect::dropRate)
        .field("maxDrops", &WaterDropEffect::maxDrops)
        .field("minDropSize", &WaterDropEffect::minDropSize)
        .field("maxDropSize", &WaterDropEffect::maxDropSize)
        .field("dropLifetime", &WaterDropEffect::dropLifetime)
        .field("lifetimeVariation", &WaterDropEffect::lifetimeVariation)
        .field("slideSpeed", &WaterDropEffect::slideSpeed)
        .field("fadeTime", &WaterDropEffect::fadeTime)
        .field("distortion", &WaterDropEffect::distortion)
        .field("tint", &WaterDropEffect::tint)
        .field("useUnscaledTime", &WaterDropEffect::useUnscaledTime)
        .field("randomSeed", &WaterDropEffect::randomSeed)
        .method("Clear", &WaterDropEffect::Clear);
}

WaterDropEffect::WaterDropEffect() { Reseed(); }

WaterDropEffect::~WaterDropEffect() = default;

void WaterDropEffect::OnEnable() {
    // Each shower starts on a dry lens with the same sequence of drops.
    Clear();
    time_ = 0;
    Reseed();
}

// Runs only at construction and on enabling, so a changed randomSeed takes effect the next time
// the effect is switched on. The multiplication spreads neighbouring seeds over the 64 bits.
void WaterDropEffect::Reseed() {
    // Never zero: xorshift would stay there.
    rng_ = static_cast<uint64_t>(static_cast<uint32_t>(randomSeed)) * 0x9E3779B97F4A7C15ull + 1;
}

void WaterDropEffect::OnDisable() { Clear(); }

void WaterDropEffect::Update() { Step(useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime); }

void WaterDropEffect::Simulate(float seconds) {
    // Fixed sub-steps so a long jump lands and dries drops as frames would.
    const float step = 1.0f / 60.0f;
    while (seconds > 0) {
        float dt = std::min(step, seconds);
        Step(dt);
        seconds -= dt;
    }
}

// Leaves the clock and the generator alone: cleared in mid-run, the shower goes on with later
// drops of the sequence. Dropping the debt discards a partly earned drop.
void WaterDropEffect::Clear() {
    drops_.clear();
    spawnDebt_ = 0;
}

float WaterDropEffect::Opacity(const WaterDrop& d) const {
    float left = d.lifetime - d.age;
    // With fadeTime 0.4, a drop with 0.2 s left shows at 0.5, then scaled by intensity. Without a
    // fade time it shows fully until it expires, which also avoids dividing by zero.
    float fade = fadeTime > 0 ? rr::Clamp01(left / fadeTime) : (left > 0 ? 1.0f : 0.0f);
    return fade * rr::Clamp01(intensity);
}

Camera* WaterDropEffect::camera() const { return GetComponent<Camera>(); }

bool WaterDropEffect::DescribeLens(LensDropsView& out) const {
    // Emptied before the early returns, so a reused view holds no stale drops when the answer is
    // false.
    out.drops.clear();
    if (!isActiveAndEnabled() || drops_.empty() || intensity <= 0) return false;
    const Camera* cam = camera();
    if (cam && !cam->isActiveAndEnabled()) return false;  // its view is not drawn
    out.camera = cam;
    out.tint = tint;
    out.distortion = rr::Clamp01(distortion);
    out.time = time_;
    for (const WaterDrop& d : drops_) out.drops.push_back(LensDrop{d.position, d.size, Opacity(d)});
    return true;
}

void WaterDropEffect::Step(float dt) {
    // Also leaves everything frozen while the game is paused and delta time is 0.
    if (!(dt > 0)) return;
    time_ += dt;
    for (WaterDrop& d : drops_) {
        d.age += dt;
        d.position.y -= slideSpeed * d.slide * dt;
    }
    // y counts up from the bottom, so a drop goes once its top edge is below the view. remove_if
    // keeps the order, which drops() relies on for oldest first.
    drops_.erase(std::remove_if(drops_.begin(), drops_.end(),
                                [](const WaterDrop& d) { return d.age >= d.lifetime || d.position.y + d.size < 0; }),
                 drops_.end());

    // Fractions of a drop carry over between steps. At 14 drops per second and 1/60 s steps each
    // adds about 0.233, so the first drop lands on the fifth step, leaving about 0.167.
    spawnDebt_ += std::max(0.0f, dropRate) * rr::Clamp01(intensity) * dt;
    while (spawnDebt_ >= 1) {
        spawnDebt_ -= 1;
        // The debt is already paid here, so a full lens saves up no burst for later.
        if (static_cast<int>(drops_.size()) >= maxDrops) continue;  // a full lens drops the surplus
        Spawn();
    }
}

void WaterDropEffect::Spawn() {
    WaterDrop d;
    d.position = Vec2(Random01(), Random01());
    float lo = std::min(minDropSize, maxDropSize), hi = std::max(minDropSize, maxDropSize);
    // Small drops are far more common than big ones.
    float r = Random01();
    // With the default sizes, r = 0.5 gives 0.012 + 0.033 × 0.25 = 0.02025 and a slide of 0.25.
    // When both sizes are equal, slide is 0 and the drop stays put.
    d.size = lo + (hi - lo) * r * r;
    d.slide = hi > lo ? (d.size - lo) / (hi - lo) : 0.0f;
    float vary = rr::Clamp01(lifetimeVariation);
    // Variation only shortens: the defaults give between 1.5 and 2.5 seconds. The floor keeps a
    // lifetime of zero or less out.
    d.lifetime = std::max(0.05f, dropLifetime * (1 - vary * Random01()));
    drops_.push_back(d);
}

float WaterDropEffect::Random01() {
    // xorshift64*: small, fast and the same on every platform.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    // Keeps the top 24 bits, which a float holds exactly, so the result can be 0 but never reaches
    // 1.
    return static_cast<float>((rng_ * 0x2545F4914F6CDD1Dull) >> 40) / static_cast<float>(1ull << 24);
}
