/*
 * Exact tests on world-space spheres and oriented boxes. Overlap and RayCast look at the shapes'
 * kinds and hand over to the matching helper in the anonymous namespace. The helpers rely on box
 * axes being unit length and perpendicular, as MakeBox yields from a unit rotation, and on unit
 * ray directions, since distances are read straight from dot products.
 */
#include "engine/physics/shapes.h"

#include <cmath>
#include <limits>
#include <utility>

namespace rr {
namespace {

bool SphereSphere(const Shape& a, const Shape& b) {
    Vec3 d = b.center - a.center;
    float r = a.radius + b.radius;
    return glm::dot(d, d) <= r * r;
}

// Clamping the centre's offset along each box axis gives the nearest box point; a centre inside
// stays unclamped and so overlaps. With half extents of 1, a centre at x = 3 clamps to 1 and needs
// radius 2.
bool SphereBox(const Shape& s, const Shape& box) {
    Vec3 d = s.center - box.center;
    Vec3 closest = box.center;
    for (int i = 0; i < 3; ++i) {
        float v = glm::dot(d, box.axis[i]);
        if (v > box.half[i]) v = box.half[i];
        if (v < -box.half[i]) v = -box.half[i];
        closest += box.axis[i] * v;
    }
    Vec3 e = s.center - closest;
    return glm::dot(e, e) <= s.radius * s.radius;
}

// Separating-axis test of two oriented boxes: the three face normals of each and the nine edge
// cross products. The epsilon keeps near-parallel edges from producing a false separation.
bool BoxBox(const Shape& a, const Shape& b) {
    const float eps = 1e-6f;
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = glm::dot(a.axis[i], b.axis[j]);
            AbsR[i][j] = std::fabs(R[i][j]) + eps;
        }
    Vec3 d = b.center - a.center;
    float t[3] = {glm::dot(d, a.axis[0]), glm::dot(d, a.axis[1]), glm::dot(d, a.axis[2])};
    const Vec3& ea = a.half;
    const Vec3& eb = b.half;
    for (int i = 0; i < 3; ++i) {
        float ra = ea[i];
        float rb = eb[0] * AbsR[i][0] + eb[1] * AbsR[i][1] + eb[2] * AbsR[i][2];
        if (std::fabs(t[i]) > ra + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ea[0] * AbsR[0][j] + ea[1] * AbsR[1][j] + ea[2] * AbsR[2][j];
        float rb = eb[j];
        if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + rb) return false;
    }
    // The candidate axis is a.axis[i] x b.axis[j]. Each box's own crossed edge is perpendicular to
    // it, so only its other two half extents add to the radius.
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = ea[i1] * AbsR[i2][j] + ea[i2] * AbsR[i1][j];
            float rb = eb[j1] * AbsR[i][j2] + eb[j2] * AbsR[i][j1];
            float dist = std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]);
            if (dist > ra + rb) return false;
        }
    }
    return true;
}

bool RaySphere(const Shape& s, const Vec3& o, const Vec3& d, float maxT, float& t, Vec3& normal) {
    Vec3 m = o - s.center;
    float b = glm::dot(m, d);
    float c = glm::dot(m, m) - s.radius * s.radius;
    if (c < 0) return false;  // starts inside
    if (b > 0) return false;  // starts outside and points away
    float disc = b * b - c;
    if (disc < 0) return false;
    // The smaller root of t*t + 2bt + c = 0 is the near side. From 5 away, straight at a radius of
    // 1: b = -5, c = 24, disc = 1, hit = 4.
    float hit = -b - std::sqrt(disc);
    if (hit < 0) hit = 0;
    if (hit > maxT) return false;
    t = hit;
    Vec3 n = o + d * hit - s.center;
    float len = glm::length(n);
    // A zero-radius sphere is hit at its own centre, which gives no direction, so the reversed ray
    // serves.
    normal = len > 0 ? n / len : -d;
    return true;
}

// Intersects the ray's spans between the three pairs of faces; the last plane entered is the face
// hit, so its normal is kept. Starting at -5 towards a half extent of 1, the span is 4 to 6 and
// the hit is 4.
bool RayBox(const Shape& s, const Vec3& o, const Vec3& d, float maxT, float& t, Vec3& normal) {
    Vec3 m = o - s.center;
    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    Vec3 n(0);
    for (int i = 0; i < 3; ++i) {
        float oi = glm::dot(m, s.axis[i]);
        float di = glm::dot(d, s.axis[i]);
        float h = s.half[i];
        if (std::fabs(di) < 1e-12f) {
            if (oi < -h || oi > h) return false;
            continue;
        }
        float t1 = (-h - oi) / di;
        float t2 = (h - oi) / di;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tEnter) {
            tEnter = t1;
            n = di > 0 ? -s.axis[i] : s.axis[i];
        }
        if (t2 < tExit) tExit = t2;
        if (tEnter > tExit) return false;
    }
    if (tEnter < 0) return false;  // starts inside, or the box lies behind
    if (tEnter > maxT) return false;
    t = tEnter;
    normal = n;
    return true;
}

}  // namespace

Shape Shape::MakeSphere(const Vec3& c, float r) {
    Shape s;
    s.kind = Kind::Sphere;
    s.center = c;
    s.radius = r;
    return s;
}

Shape Shape::MakeBox(const Vec3& c, const Quat& rotation, const Vec3& halfExtents) {
    Shape s;
    s.kind = Kind::Box;
    s.center = c;
    s.axis[0] = rotation * Vec3(1, 0, 0);
    s.axis[1] = rotation * Vec3(0, 1, 0);
    s.axis[2] = rotation * Vec3(0, 0, 1);
    s.half = halfExtents;
    return s;
}

Aabb Shape::Bounds() const {
    Vec3 e;
    if (kind == Kind::Sphere) {
        e = Vec3(radius);
    } else {
        // A box reaches along world axis k by its half extents weighted by each axis's k
        // component. Half extents (2, 1, 1) turned 45 degrees about z reach about 2.12 in x and y.
        for (int k = 0; k < 3; ++k)
            e[k] = std::fabs(axis[0][k]) * half[0] + std::fabs(axis[1][k]) * half[1] + std::fabs(axis[2][k]) * half[2];
    }
    return Aabb{center - e, center + e};
}

bool Overlap(const Shape& a, const Shape& b) {
    using K = Shape::Kind;
    if (a.kind == K::Sphere && b.kind == K::Sphere) return SphereSphere(a, b);
    if (a.kind == K::Sphere) return SphereBox(a, b);
    // Overlap is symmetric, so the arguments swap to put the sphere first.
    if (b.kind == K::Sphere) return SphereBox(b, a);
    return BoxBox(a, b);
}

bool RayCast(const Shape& s, const Vec3& origin, const Vec3& dir, float maxT, float& t, Vec3& normal) {
    return s.kind == Shape::Kind::Sphere ? RaySphere(s, origin, dir, maxT, t, normal)
                                         : RayBox(s, origin, dir, maxT, t, normal);
}

// t0 and t1 are inputs too: the caller sets the range to clip, and a miss may leave them partly
// narrowed. Unlike RayBox, a start inside the box passes, with t0 unchanged.
bool ClipRay(const Aabb& box, const Vec3& o, const Vec3& d, float& t0, float& t1) {
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < box.min[i] || o[i] > box.max[i]) return false;
            continue;
        }
        float a = (box.min[i] - o[i]) / d[i];
        float b = (box.max[i] - o[i]) / d[i];
        if (a > b) std::swap(a, b);
        if (a > t0) t0 = a;
        if (b < t1) t1 = b;
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace rr
