/*
 * Simulates particle effects on the CPU. Update passes scaled or unscaled frame time to Step, and
 * Simulate feeds the same Step in slices. Step ages, retires and moves the existing particles
 * first, then spends the same time on emission, calling Emit for bursts and for the whole
 * particles that the rate has built up. Emit draws its random values from one generator state,
 * which Restart reseeds and Play leaves alone.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/reflect/reflect.h"
#include "engine/render/material.h"

RR_REFLECT(ParticleSystem) {
    // These numbers follow the declared order of the enumerators, so reordering an enum means
    // changing its table too.
    rr::Enum<ParticleShape>("ParticleShape", {{"Cone", 0}, {"Sphere", 1}, {"Box", 2}, {"Point", 3}});
    rr::Enum<ParticleSpace>("ParticleSpace", {{"Local", 0}, {"World", 1}});
    rr::Type<ParticleSystem>("ParticleSystem")
        .base<Behaviour>()
        .field("duration", &ParticleSystem::duration)
        .field("loop", &ParticleSystem::loop)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize)
        .field("startColor", &ParticleSystem::startColor)
        .field("lifetimeVariation", &ParticleSystem::lifetimeVariation)
        .field("speedVariation", &ParticleSystem::speedVariation)
        .field("sizeVariation", &ParticleSystem::sizeVariation)
        .field("gravityModifier", &ParticleSystem::gravityModifier)
        .field("drag", &ParticleSystem::drag)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("simulationSpace", &ParticleSystem::simulationSpace)
        .field("useUnscaledTime", &ParticleSystem::useUnscaledTime)
        .field("randomSeed", &ParticleSystem::randomSeed)
        .field("rateOverTime", &ParticleSystem::rateOverTime)
        .field("burstCount", &ParticleSystem::burstCount)
        .field("shape", &ParticleSystem::shape)
        .field("shapeAngle", &ParticleSystem::shapeAngle)
        .field("shapeRadius", &ParticleSystem::shapeRadius)
        .field("shapeSize", &ParticleSystem::shapeSize)
        .field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
        .field("endColor", &ParticleSystem::endColor)
        .field("endSizeFactor", &ParticleSystem::endSizeFactor)
        .field("material", &ParticleSystem::material)
        .method("Play", &ParticleSystem::Play)
        .method("Stop", &ParticleSystem::Stop)
        .method("Clear", &ParticleSystem::Clear)
        .method("Restart", &ParticleSystem::Restart);
}

namespace {
constexpr float kGravity = 9.81f;
// Cycles shorter than this would make the emission loop spin on float rounding.
constexpr float kMinDuration = 1e-3f;

Color MixColor(const Color& a, const Color& b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

rr::Registry<ParticleSystem>& ParticleSystem::registry() {
    static rr::Registry<ParticleSystem> r;
    return r;
}

ParticleSystem::ParticleSystem() { registry().Add(this); }

ParticleSystem::~ParticleSystem() { registry().Remove(this); }

void ParticleSystem::OnEnable() {
    // An effect whose object comes back on starts over, as if it had just been made.
    if (playOnAwake) {
        Restart();
    } else {
        Clear();
        playing_ = false;
        time_ = 0;
    }
}

void ParticleSystem::Update() { Step(useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime); }

// Does nothing while already playing, so repeated calls don't restart the cycle or fire another
// burst. After Stop it begins a new cycle but keeps live particles, the emitted count and the
// random sequence.
void ParticleSystem::Play() {
    if (playing_) return;
    playing_ = true;
    time_ = 0;
    emitDebt_ = 0;
    burstDone_ = false;
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Restart() {
    Clear();
    // Play returns early while this is true, which would leave the old cycle time and burst flag
    // in place.
    playing_ = false;
    emitted_ = 0;
    // Going through uint32_t stops a negative seed from being sign-extended: -1 becomes 4294967295
    // before the multiply.
    rng_ = static_cast<uint64_t>(static_cast<uint32_t>(randomSeed)) * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull;
    Play();
}

void ParticleSystem::Simulate(float seconds) {
    // Small slices keep gravity and drag close to what frame-by-frame play gives.
    while (seconds > 0) {
        // For example, 0.05 s runs as steps of 0.02, 0.02 and about 0.01.
        float dt = std::min(seconds, 0.02f);
        Step(dt);
        seconds -= dt;
    }
}

Mat4 ParticleSystem::SimulationToWorld() const {
    return simulationSpace == ParticleSpace::Local ? transform()->localToWorldMatrix() : Mat4(1.0f);
}

float ParticleSystem::Random01() {
    // splitmix64: small, fast, and the same on every platform.
    uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits fit a float exactly, so the result can be 0 but stays below 1.
    return static_cast<float>(z >> 40) / static_cast<float>(1u << 24);
}

// Scales the value by a random factor between 1 - v and 1 + v: 2 with variation 0.25 gives 1.5 to
// 2.5. A random number is drawn even when the variation is 0, so changing a variation doesn't
// shift the later draws.
float ParticleSystem::Vary(float value, float variation) {
    float v = rr::Clamp01(variation);
    return value * (1 + v * (Random01() * 2 - 1));
}

void ParticleSystem::Step(float dt) {
    if (dt <= 0) return;
    // Age, retire and move the live particles.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [dt](Particle& p) {
                                        p.age += dt;
                                        return p.age >= p.lifetime;
                                    }),
                     particles_.end());
    Vec3 gravity(0, -kGravity * gravityModifier, 0);
    // Local particles are stored in the object's axes, so world down is turned into those axes to
    // keep them falling downwards when the object is tilted.
    if (simulationSpace == ParticleSpace::Local && gravityModifier != 0)
        gravity = glm::inverse(transform()->rotation()) * gravity;
    // Drag 2 over 0.1 s keeps 0.8 of the velocity. The floor at 0 makes strong drag or a long step
    // stop a particle instead of reversing it.
    const float keep = drag > 0 ? std::max(0.0f, 1 - drag * dt) : 1.0f;
    for (Particle& p : particles_) {
        // Velocity changes before position, so this step's gravity and drag already affect the
        // move.
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        float t = p.lifetime > 0 ? rr::Clamp01(p.age / p.lifetime) : 1.0f;
        p.size = p.startSize * (1 + (endSizeFactor - 1) * t);
        p.color = colorOverLifetime ? MixColor(startColor, endColor, t) : startColor;
    }

    // Splits the step at cycle ends so that each new cycle gets its burst. With duration 5, time
    // 4.9 and a step of 0.3, about 0.1 finishes the old cycle and 0.2 goes to the next; without
    // looping, emission ends there and the rest is dropped.
    float remaining = dt;
    const float cycle = std::max(kMinDuration, duration);
    while (playing_ && remaining > 0) {
        if (!burstDone_) {
            Emit(burstCount);
            burstDone_ = true;
        }
        const float toEnd = cycle - time_;
        const bool reachesEnd = remaining >= toEnd;
        const float slice = reachesEnd ? toEnd : remaining;
        // Fractions of a particle carry over between steps. At rate 10 and 0.016 s steps the debt
        // grows by 0.16, so the seventh step reaches 1.12, emits one and keeps 0.12.
        emitDebt_ += std::max(0.0f, rateOverTime) * slice;
        int n = static_cast<int>(std::floor(emitDebt_));
        emitDebt_ -= static_cast<float>(n);
        Emit(n);
        // Exact arithmetic at the cycle end, so rounding never leaves a sliver to loop over.
        time_ = reachesEnd ? cycle : time_ + slice;
        remaining = reachesEnd ? remaining - toEnd : 0;
        if (time_ >= cycle) {
            if (loop) {
                time_ = 0;
                burstDone_ = false;
            } else {
                time_ = cycle;
                playing_ = false;
            }
        }
    }
}

// Appends up to count particles; at maxParticles the rest are dropped, not saved for later, since
// Step has already taken them off the debt. New particles go at the end, which keeps the list
// oldest first, and they first age and move in the next Step.
void ParticleSystem::Emit(int count) {
    const Mat4 toWorld = transform()->localToWorldMatrix();
    const Quat worldRotation = transform()->rotation();
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        Vec3 pos(0), dir(0, 0, 1);
        switch (shape) {
            case ParticleShape::Cone: {
                float f = std::sqrt(Random01());  // uniform over the disc
                float phi = 2 * kPi * Random01();
                // The same f sets both radius and tilt, so particles at the centre fly straight
                // and those at the rim lean most: angle 25 with f = 0.5 tilts by 12.5 degrees.
                float tilt = glm::radians(std::clamp(shapeAngle, 0.0f, 90.0f)) * f;
                pos = Vec3(std::cos(phi), std::sin(phi), 0) * (f * shapeRadius);
                dir = Vec3(std::sin(tilt) * std::cos(phi), std::sin(tilt) * std::sin(phi), std::cos(tilt));
                break;
            }
            case ParticleShape::Sphere:
            case ParticleShape::Point: {
                // An even z in -1 to 1 with an even angle spreads directions evenly over the
                // sphere; picking two even angles would crowd the poles.
                float z = Random01() * 2 - 1, phi = 2 * kPi * Random01();
                float r = std::sqrt(std::max(0.0f, 1 - z * z));
                dir = Vec3(r * std::cos(phi), r * std::sin(phi), z);
                // Volume grows with the cube of the radius, so the cube root fills the ball
                // evenly: a draw of 0.125 lands at half the radius.
                if (shape == ParticleShape::Sphere) pos = dir * (shapeRadius * std::cbrt(Random01()));
                break;
            }
            case ParticleShape::Box:
                // Offsets run from -0.5 to 0.5 of each side, centring the box on the object; dir
                // keeps its forward default.
                pos = Vec3(Random01() - 0.5f, Random01() - 0.5f, Random01() - 0.5f) * shapeSize;
                break;
        }
        Particle p;
        // The small minimum keeps a zero or negative lifetime setting from reaching the age /
        // lifetime division.
        p.lifetime = std::max(1e-3f, Vary(startLifetime, lifetimeVariation));
        p.startSize = p.size = std::max(0.0f, Vary(startSize, sizeVariation));
        float speed = Vary(startSpeed, speedVariation);
        p.rotation = 360 * Random01();
        p.color = startColor;
        // World particles take the object's pose once, here, and don't follow it later. The
        // position uses the full matrix, scale included, while the velocity is only rotated, so
        // scaling the object doesn't change its particles' speed.
        if (simulationSpace == ParticleSpace::World) {
            p.position = Vec3(toWorld * Vec4(pos, 1.0f));
            p.velocity = worldRotation * dir * speed;
        } else {
            p.position = pos;
            p.velocity = dir * speed;
        }
        particles_.push_back(p);
        ++emitted_;
    }
}
