#pragma once
// A junction trigger on the track ahead of a junction. When something enters it while the pending
// choice is this trigger's turn, it arms the junction: the junction flags of two control points
// become true, and followers reaching those points leave along their connections. The choice is
// used up. A trigger set to `none` is the junction's default branch: it fires whenever no choice
// is pending.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/junction/turn.h"
#include "platform/splines/spline_computer.h"

/// Junction trigger volume: arms control point `s1` of `spline1` and `s2` of `spline2`.
class turn_spline : public Behaviour {
public:
    Ref<SplineComputer> spline1;  ///< the first spline of the junction
    Ref<SplineComputer> spline2;  ///< the second spline of the junction
    int s1 = 0;                   ///< control point index on spline1 (child order, from 0)
    int s2 = 0;                   ///< control point index on spline2
    Turn turnType = Turn::right;  ///< the pending choice this trigger answers

    /// Any collider counts, whatever its tag.
    void OnTriggerEnter(Collider* other) override;
};
