#pragma once
// The junction rule a train's follower applies at every control point it reaches: at a point with
// a junction record it leaves along the point's connection only when the record is armed; at a
// point without one it always leaves along a connection there (a plain continuation). Flags stay
// armed, so every wagon reaching an armed point takes the branch the locomotive took.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "platform/splines/spline_follower.h"

/// Applies the junction rule to one spline follower (by default the one on its own object).
class JunctionRule : public Behaviour {
public:
    /// The follower that obeys the rule; empty means the SplineFollower on this object.
    Ref<SplineFollower> follower;

    /// Starts listening to the follower's control-point reports.
    void OnEnable() override;
    /// Stops listening.
    void OnDisable() override;
    /// The rule for one reached control point.
    void OnNode(SplineFollower* f, int point);

private:
    Ref<SplineFollower> listening_;  // the follower subscribed to, so a later change of `follower` unsubscribes cleanly
};
