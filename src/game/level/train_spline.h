#pragma once
// One train's spline followers (locomotive and wagons) and where each stood at the start.
#include <vector>

#include "engine/core/object.h"
#include "platform/splines/spline_follower.h"

/// The followers that make up one train, with their start positions.
struct TrainSpline {
    /// The train's followers, in a fixed order; all of them always get the same speed.
    std::vector<Ref<SplineFollower>> splineControllers;
    /// Start position of each follower, in that follower's own mode (recorded in play).
    std::vector<float> splinepositions;
};
