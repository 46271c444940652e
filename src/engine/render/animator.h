#pragma once
// Small looping tweens for props: a coin that spins, an arrow that bobs, a button that pulses.
// The tween runs only while the component is live and moves the object relative to the pose it had
// when the tween (re)started.
#include "engine/core/component.h"
#include "engine/core/math.h"

/// Which tween an Animator plays.
enum class AnimatorMode {
    Pulse,  ///< scale swells and shrinks by `amplitude` (a fraction) around the rest scale
    Bob,    ///< moves back and forth by `amplitude` metres along `axis`
    Spin,   ///< turns about `axis` at `degreesPerSecond`
};

/// A looping tween of its object's transform.
class Animator : public Behaviour {
public:
    AnimatorMode mode = AnimatorMode::Spin;  ///< see AnimatorMode
    Vec3 axis{0, 1, 0};                      ///< local direction (bob) or rotation axis (spin)
    float amplitude = 0.1f;                  ///< pulse: scale fraction; bob: metres
    float frequency = 1;                     ///< pulse and bob: cycles per second
    float degreesPerSecond = 90;             ///< spin speed
    float phase = 0;                         ///< 0–1: where in the cycle it starts
    bool useUnscaledTime = false;            ///< keeps running while the game is paused
    float speed = 1;                         ///< playback speed multiplier (0 holds it still)

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// Seconds the tween has run since it last became live (in its own, speed-scaled clock).
    double time() const { return time_; }

private:
    void ApplyPose();
    double time_ = 0;
    float cycle_ = 0;  // 0–1 through the pulse or bob wave
    float angle_ = 0;  // spin degrees, 0–360
    Vec3 restPosition_{0, 0, 0};
    Quat restRotation_{1, 0, 0, 0};
    Vec3 restScale_{1, 1, 1};
};
