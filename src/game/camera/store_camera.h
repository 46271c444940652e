#pragma once
// The showroom camera. It glides to the viewpoint of the train on show: each frame it covers four
// times the frame time's share of the remaining distance, and turns each Euler angle the shorter way
// round at a rate set by the whole remaining angle, so a large turn settles in a few frames while the
// position still eases in. Close enough, it snaps onto the viewpoint. The showroom steers it only by
// setting `target`; a new target is taken from wherever the camera is.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

/// Glides the showroom camera to its target viewpoint.
class StoreCamera : public Behaviour {
public:
    /// The viewpoint to reach; nothing moves while it is empty.
    Ref<Transform> target;

    /// One step toward the target, in scaled time.
    void Update() override;

    /// Degrees (0–180) between two rotations.
    static float AngleBetween(const Quat& a, const Quat& b);
    /// `current` moved toward `target` the shorter way round, by at most `maxDelta` degrees.
    static float MoveTowardsAngle(float current, float target, float maxDelta);

private:
    float distance = 0;  // metres to the target, as of the last step
};
