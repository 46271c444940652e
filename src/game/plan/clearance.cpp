/*
 * Files each line segment and rectangle under the grid cells its bounding box touches, then
 * answers a distance query by measuring just the shapes filed in cells near the point. A shape can
 * sit in several cells, so a per-shape stamp of the last query keeps it from being measured twice.
 * Those stamps are written even by const queries, so one map must not be queried from two threads
 * at once.
 */
#include "game/plan/clearance.h"

#include <algorithm>
#include <cmath>

namespace plan {
ClearanceMap::ClearanceMap(float cell) : cell_(cell) {}

// Floor, not a plain cast, which would merge the cells either side of zero: with 32 m cells, -5
// belongs to cell -1.
int ClearanceMap::Cell(float v) const { return static_cast<int>(std::floor(v / cell_)); }

void ClearanceMap::Insert(int index, const Vec2& lo, const Vec2& hi) {
    for (int x = Cell(lo.x); x <= Cell(hi.x); ++x)
        for (int z = Cell(lo.y); z <= Cell(hi.y); ++z) grid_[Key(x, z)].push_back(index);
}

void ClearanceMap::AddLine(const std::vector<Vec3>& points) {
    for (size_t i = 1; i < points.size(); ++i) {
        Shape s;
        s.a = Vec2(points[i - 1].x, points[i - 1].z);
        s.b = Vec2(points[i].x, points[i].z);
        shapes_.push_back(s);
        Insert(static_cast<int>(shapes_.size()) - 1, glm::min(s.a, s.b), glm::max(s.a, s.b));
    }
    seen_.resize(shapes_.size(), 0);
}

void ClearanceMap::AddRect(const GroundRect& r) {
    Shape s;
    s.rect = true;
    s.r = r;
    shapes_.push_back(s);
    // The half diagonal covers the rectangle at any heading: half sizes 3 and 4 reach 5.
    const float reach = glm::length(r.half);
    Insert(static_cast<int>(shapes_.size()) - 1, r.centre - Vec2(reach), r.centre + Vec2(reach));
    seen_.resize(shapes_.size(), 0);
}

float ClearanceMap::ShapeDistance(const Shape& s, const Vec2& p) {
    if (!s.rect) {
        const Vec2 ab = s.b - s.a;
        const float len2 = glm::dot(ab, ab);
        // A zero-length segment is measured as its first point, avoiding a division by zero.
        const float t = len2 > 0 ? std::clamp(glm::dot(p - s.a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        return glm::length(p - (s.a + ab * t));
    }
    // Into the rectangle's frame: its z side faces along its heading.
    const Vec2 d = p - s.r.centre;
    const float c = std::cos(s.r.heading), sn = std::sin(s.r.heading);
    const Vec2 local(d.x * c - d.y * sn, d.x * sn + d.y * c);
    // Inside the rectangle both parts clamp to 0, so the distance is 0.
    const Vec2 out = glm::max(glm::abs(local) - s.r.half, Vec2(0));
    return glm::length(out);
}

float ClearanceMap::Distance(const Vec2& p, float limit) const {
    float best = limit;
    // Stamps start at 0, so when the counter wraps they are cleared and 0 is skipped.
    if (++query_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0);
        query_ = 1;
    }
    for (int x = Cell(p.x - limit); x <= Cell(p.x + limit); ++x)
        for (int z = Cell(p.y - limit); z <= Cell(p.y + limit); ++z) {
            auto it = grid_.find(Key(x, z));
            if (it == grid_.end()) continue;
            for (int i : it->second) {
                if (seen_[static_cast<size_t>(i)] == query_) continue;
                seen_[static_cast<size_t>(i)] = query_;
                best = std::min(best, ShapeDistance(shapes_[static_cast<size_t>(i)], p));
            }
        }
    return best;
}
}  // namespace plan
