/*
 * Works out the world box afresh from the transform on each call and registers the fields for
 * reflection.
 */
#include "engine/physics/box_collider.h"

#include <cmath>

#include "engine/core/transform.h"
#include "engine/reflect/reflect.h"

rr::Shape BoxCollider::WorldShape() const {
    const Transform* t = transform();
    // Absolute values keep extents non-negative under mirroring: size 4 at scale -2 gives 4 * 2 *
    // 0.5 = 4.
    Vec3 s = glm::abs(t->lossyScale());
    return rr::Shape::MakeBox(t->TransformPoint(center), t->rotation(), glm::abs(size) * s * 0.5f);
}

RR_REFLECT(BoxCollider) {
    rr::Type<BoxCollider>("BoxCollider")
        .base<Collider>()
        .field("center", &BoxCollider::center)
        .field("size", &BoxCollider::size);
}
