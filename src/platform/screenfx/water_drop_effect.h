#pragma once
// The full-screen water-drop effect: rain drops that land on the lens, run down a little and dry
// out. The drops are simulated here in game time, in viewport coordinates, so a backend only draws
// them over the view of the Camera on the same object (over the whole window when there is none).
// Its enable switch is the component's own `enabled`: switched off, nothing is drawn and the lens
// dries at once.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/lens_drops.h"

class Camera;

/// One drop on the lens.
struct WaterDrop {
    Vec2 position{0, 0};  ///< viewport coordinates, 0–1 from the bottom left
    float size = 0;       ///< radius as a fraction of the viewport height
    float age = 0;        ///< seconds since it landed
    float lifetime = 1;   ///< seconds until it has dried
    float slide = 0;      ///< 0–1: how readily it runs down (heavier drops run faster)
};

/// Rain on the lens of the camera on the same object.
class WaterDropEffect : public Behaviour, public LensDropSource {
public:
    WaterDropEffect();
    ~WaterDropEffect() override;

    float intensity = 1;                  ///< 0–1: scales how many drops land and how strongly they show
    float dropRate = 14;                  ///< drops landing per second at full intensity
    int maxDrops = 48;                    ///< drops on the lens never exceed this
    float minDropSize = 0.012f;           ///< smallest radius, fraction of the viewport height
    float maxDropSize = 0.045f;           ///< largest radius, fraction of the viewport height
    float dropLifetime = 2.5f;            ///< seconds a drop stays before it has dried
    float lifetimeVariation = 0.4f;       ///< 0–1: each drop's lifetime varies by up to this fraction
    float slideSpeed = 0.06f;             ///< viewport heights per second that the heaviest drops run down
    float fadeTime = 0.4f;                ///< seconds a drop takes to dry out at the end of its life
    float distortion = 0.5f;              ///< 0–1: how strongly a drop bends the view behind it (drawing)
    Color tint{0.85f, 0.9f, 1.0f, 1.0f};  ///< colour multiplied into the refracted view (drawing)
    bool useUnscaledTime = false;         ///< keeps raining on the lens while the game is paused
    int randomSeed = 7;                   ///< the same seed gives the same drops every time it is switched on

    /// Switched on: a dry lens and the seed's sequence of drops from the start.
    void OnEnable() override;
    /// Switched off: the lens dries at once.
    void OnDisable() override;
    /// Lands, runs down and dries drops in game time.
    void Update() override;

    /// Advances the drops by `seconds` at once (tests, pre-warming).
    void Simulate(float seconds);
    /// Wipes the lens dry.
    void Clear();

    /// The drops on the lens, oldest first.
    const std::vector<WaterDrop>& drops() const { return drops_; }
    /// Seconds of (scaled, unless useUnscaledTime) time the effect has run since it was switched on;
    /// the backend animates the shimmer with it.
    float time() const { return time_; }
    /// How strongly a drop shows now, 0–1: full while wet, fading out over its last fadeTime seconds.
    float Opacity(const WaterDrop& d) const;
    /// The camera whose view the drops are drawn over (the one on this object), or nullptr.
    Camera* camera() const;

    /// The drops to draw this frame over this effect's camera view; false when there are none.
    bool DescribeLens(LensDropsView& out) const override;

private:
    void Step(float dt);
    void Spawn();
    void Reseed();
    float Random01();

    std::vector<WaterDrop> drops_;
    float time_ = 0;
    float spawnDebt_ = 0;
    uint64_t rng_ = 0;
};
