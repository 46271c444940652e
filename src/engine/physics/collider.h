#pragma once
// Trigger and solid volumes. A collider on a Rigidbody's object, or below it, moves with that body;
// any other collider is static and sits in the physics broadphase.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/physics/shapes.h"

class Rigidbody;
namespace rr {
class PhysicsWorld;
}

/// Base of the collider shapes: a trigger or a solid volume on the object's layer.
class Collider : public Behaviour {
public:
    Collider();
    ~Collider() override;

    bool isTrigger = false;  ///< reports overlaps through OnTriggerEnter/Stay/Exit instead of being solid

    /// The body this collider moves with (nearest Rigidbody on its object or an ancestor), or nullptr.
    Rigidbody* attachedRigidbody() const;
    /// The volume in world space, from the current transform.
    virtual rr::Shape WorldShape() const = 0;

    /// Joins the physics world.
    void OnEnable() override;
    /// Leaves it; its overlaps end with their exits.
    void OnDisable() override;

private:
    friend class rr::PhysicsWorld;
    uint64_t serial_ = 0;    // creation order: the tie-break that keeps event order stable
    int staticSlot_ = -1;    // slot in the static grid, or -1
    uint64_t bodyStep_ = 0;  // last step in which a body claimed this collider
    bool pending_ = false;   // enabled, not yet classified as static or body
};
