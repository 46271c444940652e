#pragma once
// World-space collision shapes and the exact tests between them. Colliders turn themselves into
// a Shape; the physics step and the line casts only ever see Shapes.
#include <cstdint>

#include "engine/core/math.h"

namespace rr {

/// An axis-aligned box in world space.
struct Aabb {
    Vec3 min{0, 0, 0};  ///< lowest corner
    Vec3 max{0, 0, 0};  ///< highest corner
    /// True when the boxes touch or overlap.
    bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y && min.z <= o.max.z &&
               o.min.z <= max.z;
    }
    /// Grows this box to hold `o` as well.
    void Merge(const Aabb& o) {
        min = glm::min(min, o.min);
        max = glm::max(max, o.max);
    }
};

/// A world-space sphere or oriented box.
struct Shape {
    /// Which of the two.
    enum class Kind : uint8_t { Sphere, Box };
    Kind kind = Kind::Sphere;                                      ///< sphere or box
    Vec3 center{0, 0, 0};                                          ///< world centre
    Vec3 axis[3] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};  ///< box: unit world axes
    Vec3 half{0, 0, 0};                                            ///< box: half extents along axis[]
    float radius = 0;                                              ///< sphere radius

    /// A sphere.
    static Shape MakeSphere(const Vec3& c, float r);
    /// A box with the given rotation and half extents.
    static Shape MakeBox(const Vec3& c, const Quat& rotation, const Vec3& halfExtents);
    /// The world bounds.
    Aabb Bounds() const;
};

/// True when two shapes overlap (touching counts).
bool Overlap(const Shape& a, const Shape& b);

/// Casts a ray (unit direction) against a shape. A ray that starts inside the shape does not hit
/// it. On a hit within maxT, writes the distance and the outward surface normal.
bool RayCast(const Shape& s, const Vec3& origin, const Vec3& dir, float maxT, float& t, Vec3& normal);

/// Clips a ray to a box; returns false when it misses. t0/t1 are narrowed to the part inside.
bool ClipRay(const Aabb& box, const Vec3& origin, const Vec3& dir, float& t0, float& t1);

}  // namespace rr
