/*
 * Reports each collider's creation, enabling, disabling and destruction to the single
 * PhysicsWorld, which does the tracking.
 */
#include "engine/physics/collider.h"

#include "engine/core/game_object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/reflect.h"

Collider::Collider() : serial_(rr::PhysicsWorld::Get().NextSerial()) {}

// Forget drops the static slot and the recorded pairs without sending exits; those go out through
// OnDisable.
Collider::~Collider() { rr::PhysicsWorld::Get().Forget(this); }

Rigidbody* Collider::attachedRigidbody() const {
    GameObject* go = gameObject();
    return go ? go->GetComponentInParent<Rigidbody>() : nullptr;
}

void Collider::OnEnable() { rr::PhysicsWorld::Get().OnColliderEnabled(this); }

void Collider::OnDisable() { rr::PhysicsWorld::Get().OnColliderDisabled(this); }

RR_REFLECT(Collider) { rr::Type<Collider>("Collider").base<Behaviour>().field("isTrigger", &Collider::isTrigger); }
