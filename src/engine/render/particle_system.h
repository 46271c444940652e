#pragma once
// Particle effects (smoke, sparks, coin bursts), simulated here on the CPU in game time so a
// backend only draws the particle list. A system restarts from the beginning each time its object
// is activated, and the same seed always gives the same particles.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/registry.h"

class Material;

/// Where new particles start and which way they fly.
enum class ParticleShape {
    Cone,    ///< from a disc of shapeRadius, within shapeAngle of the object's forward (+z)
    Sphere,  ///< from inside a ball of shapeRadius, outwards
    Box,     ///< from inside a box of shapeSize, along forward
    Point,   ///< from the object's position, in every direction
};

/// Whether live particles follow the object or stay where they were emitted.
enum class ParticleSpace { Local, World };

/// One live particle.
struct Particle {
    Vec3 position{0, 0, 0};  ///< in the system's simulation space
    Vec3 velocity{0, 0, 0};  ///< metres per second, same space
    Color color{};           ///< current colour
    float size = 1;          ///< current size, metres
    float startSize = 1;     ///< size at birth
    float age = 0;           ///< seconds since birth
    float lifetime = 1;      ///< seconds it lives
    float rotation = 0;      ///< degrees about the view axis
};

/// An emitter and its particles.
class ParticleSystem : public Behaviour {
public:
    ParticleSystem();
    ~ParticleSystem() override;

    // ---- main ----
    float duration = 5;           ///< seconds of one emission cycle
    bool loop = true;             ///< starts a new cycle after each one
    bool playOnAwake = true;      ///< plays (from the beginning) whenever it becomes live
    float startLifetime = 2;      ///< seconds a particle lives
    float startSpeed = 3;         ///< metres per second at birth
    float startSize = 0.3f;       ///< metres
    Color startColor{};           ///< colour at birth
    float lifetimeVariation = 0;  ///< 0–1: each particle's lifetime varies by up to this fraction
    float speedVariation = 0;     ///< 0–1, as above for speed
    float sizeVariation = 0;      ///< 0–1, as above for size
    float gravityModifier = 0;    ///< multiples of 9.81 m/s² pulling down (world -y)
    float drag = 0;               ///< fraction of speed lost per second
    int maxParticles = 500;       ///< live particles never exceed this
    ParticleSpace simulationSpace = ParticleSpace::Local;  ///< see ParticleSpace
    bool useUnscaledTime = false;                          ///< keeps running while the game is paused (time scale 0)
    int randomSeed = 1;                                    ///< the same seed gives the same particles on every restart
    // ---- emission ----
    float rateOverTime = 10;  ///< particles per second while emitting
    int burstCount = 0;       ///< particles emitted at once at the start of each cycle
    // ---- shape ----
    ParticleShape shape = ParticleShape::Cone;  ///< see ParticleShape
    float shapeAngle = 25;                      ///< degrees (cone)
    float shapeRadius = 0.5f;                   ///< metres (cone, sphere)
    Vec3 shapeSize{1, 1, 1};                    ///< metres (box)
    // ---- over lifetime ----
    bool colorOverLifetime = false;  ///< blends startColor to endColor over each life
    Color endColor{1, 1, 1, 0};      ///< colour at the end of a life (with colorOverLifetime)
    float endSizeFactor = 1;         ///< size at the end of a life, as a multiple of the start size
    // ---- drawing ----
    std::shared_ptr<Material> material;  ///< particle material; null uses the built-in "particle"

    void OnEnable() override;
    void Update() override;

    /// Starts emitting; a stopped system starts again from the beginning of its cycle.
    void Play();
    /// Stops emitting; live particles fly on until they die.
    void Stop();
    /// Removes every live particle.
    void Clear();
    /// Clears and plays from the beginning with the seed reset (what activation does).
    void Restart();
    /// Runs the simulation forward by `seconds` at once (tests, pre-warming).
    void Simulate(float seconds);

    /// True while emitting (a non-looping system stops by itself after `duration`).
    bool isPlaying() const { return playing_; }
    /// True while emitting or any particle is still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    /// Seconds into the current cycle.
    float time() const { return time_; }
    /// The live particles, oldest first.
    const std::vector<Particle>& particles() const { return particles_; }
    /// Number of live particles.
    int particleCount() const { return static_cast<int>(particles_.size()); }
    /// Particles emitted since the last restart.
    long long emittedCount() const { return emitted_; }
    /// World matrix that positions are in (identity for world space).
    Mat4 SimulationToWorld() const;

    /// Every existing system (live or not).
    static const std::vector<ParticleSystem*>& All() { return registry().items(); }

private:
    friend class rr::Registry<ParticleSystem>;
    static rr::Registry<ParticleSystem>& registry();
    void Step(float dt);
    void Emit(int count);
    float Random01();
    float Vary(float value, float variation);

    std::vector<Particle> particles_;
    float time_ = 0;
    float emitDebt_ = 0;
    bool playing_ = false;
    bool burstDone_ = false;
    long long emitted_ = 0;
    uint64_t rng_ = 0;
    size_t registrySlot_ = 0;
};
