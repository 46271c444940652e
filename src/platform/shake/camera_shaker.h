#pragma once
// A short 3D camera shake. The shaker sits on the camera's object and moves it after everything
// else has placed it for the frame (the chase rig included), then puts it back exactly before the
// next frame's game code runs, so rigs never see or damp the shake.
//
// Profile. A shake lasts `bounces` / `frequency` seconds of scaled time. Within it the camera swings
// along one direction per bounce (a full sine wave at `frequency`), with a peak of
// strength × `metresPerStrength` metres that falls off linearly to nothing at the end. The
// directions are fixed per bounce index, so the same shake always moves the camera the same way.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

/// Shakes the object it sits on (a camera) for a short while.
class CameraShaker : public Behaviour {
public:
    float metresPerStrength = 0.1f;  ///< peak offset in metres per unit of strength

    /// Starts a shake of the active camera (the main camera, else the object tagged "MainCamera").
    /// Does nothing when there is no such camera or the values give no shake.
    static void Shake3D(float strength, float frequency, int bounces);
    /// The offset, in the camera's own frame (x right, y up, z forward), `t` seconds into a shake.
    static Vec3 OffsetAt(float t, float strength, float frequency, int bounces, float metresPerStrength = 0.1f);
    /// Length of a shake in seconds.
    static float Duration(float frequency, int bounces);

    /// Starts (or restarts) a shake of this object.
    void Shake(float strength, float frequency, int bounces);
    /// True while a shake runs.
    bool shaking() const { return shaking_; }
    /// The offset applied in the last frame (zero when none).
    Vec3 lastOffset() const { return applied_ ? offset_ : Vec3(0, 0, 0); }

    /// Advances the shake and moves the object by its offset.
    void LateUpdate() override;
    /// Puts the object back when the shaker stops being live.
    void OnDisable() override;

private:
    void Restore();

    float strength_ = 0;
    float frequency_ = 0;
    int bounces_ = 0;
    float elapsed_ = 0;
    bool shaking_ = false;
    bool applied_ = false;  // the object stands displaced now
    Vec3 saved_{0, 0, 0};   // its local position before the offset
    Vec3 offset_{0, 0, 0};  // the offset in the camera's frame
};
