#pragma once
// A track spline. Its control points are its child objects, in child order, taken at their world
// positions; the curve is a centripetal Catmull-Rom spline through them (the ends extended by
// mirroring the neighbouring point, so the curve starts and ends on the first and last point).
// The curve is sampled once into an arc-length table, so distance along the track (metres) and
// relative position (0 at the first point, 1 at the end) both map to a point and a direction.
//
// Control points do not move during play: the table is built on first use, again when the number
// of control points changes, and whenever Rebuild() is called (after moving points by hand).
//
// Connections join a control point of this spline to a control point of another spline. They are
// directed: a connection listed here is the way off this spline at that point. A join that should
// work both ways is listed on both splines. Several connections may leave from one point.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class JunctionControl;
class SplineComputer;

/// A way off a spline: from control point `point` of the spline that lists it onto control point
/// `targetPoint` of `spline`.
struct SplineConnection {
    int point = 0;               ///< control point of the spline that lists this connection
    Ref<SplineComputer> spline;  ///< the spline it leads onto
    int targetPoint = 0;         ///< control point of `spline` where a follower carries on
};

/// A point on a spline with its direction of travel.
struct SplineSample {
    Vec3 position{0, 0, 0};     ///< world position on the curve
    Vec3 forward{0, 0, 1};      ///< unit tangent, in the direction of increasing distance
    Quat rotation{1, 0, 0, 0};  ///< faces along `forward` with the world up
    float distance = 0;         ///< metres from the first control point
    float percent = 0;          ///< distance / length (0 for an empty spline)
};

/// A spline through its child objects, with an arc-length table and connections to other splines.
class SplineComputer : public Behaviour {
public:
    bool closed = false;                        ///< the last point joins back to the first
    std::vector<SplineConnection> connections;  ///< ways off this spline, by control point

    /// Re-reads the control points and rebuilds the arc-length table.
    void Rebuild();

    /// Number of control points (children).
    int pointCount() const;
    /// Control point object i (child i); asserts i is in range.
    GameObject* ControlPoint(int i) const;
    /// World position of control point i as the table last read it.
    Vec3 PointPosition(int i) const;
    /// Arc distance of control point i from the first (0 for point 0; the length for the last
    /// point of an open spline).
    float PointDistance(int i) const;
    /// Total arc length in metres (including the closing segment of a closed spline).
    float length() const;
    /// True when the curve wraps around (closed with at least two points).
    bool loops() const;

    /// Point and direction at a distance (clamped to the ends, or wrapped on a closed spline).
    SplineSample Evaluate(float distance) const;
    /// Point and direction at a relative position 0–1.
    SplineSample EvaluatePercent(float percent) const;
    /// Distance along the curve of the curve point nearest to a world point.
    float Project(const Vec3& worldPoint) const;
    /// Relative position of a distance.
    float DistanceToPercent(float distance) const;
    /// Distance of a relative position.
    float PercentToDistance(float percent) const;
    /// A distance brought into range: clamped to 0..length, or wrapped into [0, length) when the
    /// spline loops.
    float ClampDistance(float distance) const;

    /// The junction record of control point i, or nullptr when it carries none (or i is out of range).
    JunctionControl* Junction(int i) const;
    /// The usable connections leaving control point i, in list order (bad entries are skipped).
    std::vector<const SplineConnection*> ConnectionsAt(int i) const;
    /// Index of the first control point whose distance is greater than `distance`, or -1.
    int NextPointAfter(float distance) const;

private:
    struct Segment {
        Vec3 p[4];   // neighbour, start, end, neighbour
        float t[4];  // centripetal knots
    };
    void EnsureBuilt() const;
    void BuildTable() const;
    Vec3 CurvePoint(int seg, float u) const;
    Vec3 CurveForward(int seg, float u) const;
    int SegmentCount() const { return static_cast<int>(segments_.size()); }
    void Locate(float distance, int& seg, float& u) const;

    // The table is a cache of the control points, so it is built from const accessors.
    mutable bool built_ = false;
    mutable bool loops_ = false;
    mutable std::vector<Vec3> points_;
    mutable std::vector<float> pointDist_;
    mutable std::vector<Segment> segments_;
    mutable std::vector<int> segFirstSample_;  // per segment, index of its first sample; one extra at the end
    mutable std::vector<float> sampleDist_;
    mutable std::vector<float> sampleU_;
    mutable std::vector<Vec3> samplePos_;
    mutable float length_ = 0;
};
