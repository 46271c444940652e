#include "engine/physics/rigidbody.h"

#include "engine/physics/physics_world.h"
#include "engine/reflect/reflect.h"

// A plain component has no enable hooks, so a body makes itself known from birth to death; the
// step skips bodies whose object is inactive or marked for destruction.
Rigidbody::Rigidbody() { rr::PhysicsWorld::Get().AddBody(this); }

Rigidbody::~Rigidbody() { rr::PhysicsWorld::Get().RemoveBody(this); }

RR_REFLECT(Rigidbody) {
    rr::Type<Rigidbody>("Rigidbody").base<Component>().field("isKinematic", &Rigidbody::isKinematic);
}
