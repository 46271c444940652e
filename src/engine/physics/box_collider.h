#pragma once
// An oriented box volume.
#include "engine/physics/collider.h"

/// A box centred at `center` (local space) with edge lengths `size`, turned and scaled with its object.
class BoxCollider : public Collider {
public:
    Vec3 center{0, 0, 0};  ///< local centre
    Vec3 size{1, 1, 1};    ///< local edge lengths

    /// The box in world space (position, rotation and lossy scale of the transform).
    rr::Shape WorldShape() const override;
};
