/*
 * Plays a looping tween as an offset from a captured rest pose. OnEnable stores the local pose and
 * zeroes the clocks, Update advances the clocks, and both end in ApplyPose, which writes only the
 * channel the mode selects. Each pose is computed from the rest values, not from the previous
 * frame, so errors don't build up.
 */
#include "engine/render/animator.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/reflect/reflect.h"

RR_REFLECT(Animator) {
    rr::Enum<AnimatorMode>("AnimatorMode", {{"Pulse", 0}, {"Bob", 1}, {"Spin", 2}});
    rr::Type<Animator>("Animator")
        .base<Behaviour>()
        .field("mode", &Animator::mode)
        .field("axis", &Animator::axis)
        .field("amplitude", &Animator::amplitude)
        .field("frequency", &Animator::frequency)
        .field("degreesPerSecond", &Animator::degreesPerSecond)
        .field("phase", &Animator::phase)
        .field("useUnscaledTime", &Animator::useUnscaledTime)
        .field("speed", &Animator::speed);
}

namespace {
constexpr float kTwoPi = 6.28318530717958647692f;

// A near-zero axis falls back to up, since dividing by its length would give NaN or infinity; (0,
// 0, 2) becomes (0, 0, 1).
Vec3 UnitAxis(const Vec3& a) {
    float len = glm::length(a);
    return len > 1e-6f ? a / len : Vec3(0, 1, 0);
}
}  // namespace

void Animator::OnEnable() {
    Transform* t = transform();
    restPosition_ = t->localPosition;
    restRotation_ = t->localRotation;
    restScale_ = t->localScale;
    time_ = 0;
    cycle_ = 0;
    angle_ = 0;
    ApplyPose();
}

void Animator::OnDisable() {
    // Pulse and bob leave the object at rest; a spin keeps the angle it reached.
    Transform* t = transform();
    if (mode == AnimatorMode::Pulse) t->localScale = restScale_;
    if (mode == AnimatorMode::Bob) t->localPosition = restPosition_;
}

void Animator::Update() {
    const float dt = (useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime) * speed;
    time_ += dt;
    // Wrapped accumulators, so hours of play keep full float precision in the wave and the angle.
    cycle_ = std::fmod(cycle_ + frequency * dt, 1.0f);
    // A step from 350 by 20 degrees wraps to 10. fmod keeps the sign, so a negative speed counts
    // down from 0 towards -360.
    angle_ = std::fmod(angle_ + degreesPerSecond * dt, 360.0f);
    ApplyPose();
}

void Animator::ApplyPose() {
    Transform* t = transform();
    // Phase is added here and never stored in cycle_; with phase 0.25 the wave starts at its peak.
    const float wave = std::sin(kTwoPi * (cycle_ + phase));
    switch (mode) {
        case AnimatorMode::Pulse:
            t->localScale = restScale_ * (1 + amplitude * wave);
            break;
        case AnimatorMode::Bob:
            t->localPosition = restPosition_ + UnitAxis(axis) * (amplitude * wave);
            break;
        case AnimatorMode::Spin: {
            float angle = glm::radians(angle_ + 360 * phase);
            // Multiplying on the right turns about the axis as the rest rotation orients it.
            t->localRotation = glm::normalize(restRotation_ * glm::angleAxis(angle, UnitAxis(axis)));
            break;
        }
    }
}
