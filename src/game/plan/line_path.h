#pragma once
// A line's course on the flat: straights and circular curves laid end to end from a start point
// and heading. It gives the point and direction at any distance, and the control points that make
// a spline follow the course: the ends, where the pieces meet, a point every few degrees of a
// curve, and any points asked for (a junction's branch points).
#include <vector>

#include "engine/core/math.h"
#include "game/plan/level_plan.h"

namespace plan {
/// A point of a line with its heading.
struct Pose {
    Vec3 position{0, 0, 0};
    float heading = 0;  ///< radians from +z towards +x (a right turn adds to it)

    /// The unit direction of travel.
    Vec3 forward() const;
    /// The unit vector to the right of the direction of travel.
    Vec3 right() const;
    /// Euler angles in degrees that face along the line (about y only).
    float yawDegrees() const;
};

/// The course of one line.
class LinePath {
public:
    /// Lays `track` from `start`.
    LinePath(const Pose& start, const std::vector<Piece>& track);

    /// The sum of the pieces, metres.
    float length() const { return length_; }
    /// The point at `distance` (clamped to the line).
    Pose At(float distance) const;
    /// Distances of the control points, ascending, with `wanted` among them exactly and no other
    /// point closer than `room` metres to one of those.
    std::vector<float> ControlDistances(const std::vector<float>& wanted, float room) const;
    /// Points every `step` metres, both ends included (for keeping scenery off the line).
    std::vector<Vec3> Samples(float step) const;

private:
    struct Span {
        Piece piece;
        float from = 0;  ///< distance at its start
        Pose start;
    };
    std::vector<Span> spans_;
    Pose start_;
    float length_ = 0;
};
}  // namespace plan
