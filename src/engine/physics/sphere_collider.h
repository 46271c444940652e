#pragma once
// A sphere volume.
#include "engine/physics/collider.h"

/// A sphere centred at `center` (local space); its radius grows with the largest scale axis.
class SphereCollider : public Collider {
public:
    Vec3 center{0, 0, 0};  ///< local centre
    float radius = 0.5f;   ///< local radius

    /// The sphere in world space.
    rr::Shape WorldShape() const override;
};
