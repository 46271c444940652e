/*
 * Turns a sphere collider's local centre and radius into a world-space sphere.
 */
#include "engine/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/reflect/reflect.h"

rr::Shape SphereCollider::WorldShape() const {
    const Transform* t = transform();
    Vec3 s = glm::abs(t->lossyScale());
    // A sphere cannot stretch, so the largest axis wins: radius 0.5 under scale (1, -3, 2) becomes
    // 1.5.
    float scale = std::max(s.x, std::max(s.y, s.z));
    return rr::Shape::MakeSphere(t->TransformPoint(center), std::fabs(radius) * scale);
}

RR_REFLECT(SphereCollider) {
    rr::Type<SphereCollider>("SphereCollider")
        .base<Collider>()
        .field("center", &SphereCollider::center)
        .field("radius", &SphereCollider::radius);
}
