#pragma once
// What scenery must keep off, on the ground: the lines (as chains of short segments) and the
// rectangles that track-side things cover. Shapes sit in a grid of square cells, so asking how far
// a point is from the nearest one looks only at the cells around it.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "game/plan/footprint.h"

namespace plan {
/// Keep-out shapes and the distance to the nearest of them.
class ClearanceMap {
public:
    /// `cell`: the grid's cell size, metres.
    explicit ClearanceMap(float cell = 32);
    /// A line through these points (x, z of each).
    void AddLine(const std::vector<Vec3>& points);
    /// A covered rectangle.
    void AddRect(const GroundRect& r);
    /// Distance from `p` to the nearest shape, or `limit` when none is nearer than that.
    float Distance(const Vec2& p, float limit) const;
    /// True when nothing is within `margin` of `p`.
    bool Clear(const Vec2& p, float margin) const { return Distance(p, margin) >= margin; }

private:
    struct Shape {
        bool rect = false;
        Vec2 a{0, 0}, b{0, 0};  // a segment's ends
        GroundRect r;
    };
    void Insert(int index, const Vec2& lo, const Vec2& hi);
    static float ShapeDistance(const Shape& s, const Vec2& p);
    static uint64_t Key(int x, int z) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z);
    }
    int Cell(float v) const;

    float cell_;
    std::vector<Shape> shapes_;
    std::unordered_map<uint64_t, std::vector<int>> grid_;
    mutable std::vector<uint32_t> seen_;  // per shape, the query that last measured it
    mutable uint32_t query_ = 0;
};
}  // namespace plan
