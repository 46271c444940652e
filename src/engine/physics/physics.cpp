/*
 * Static front to the single PhysicsWorld; casts are reduced here to a unit direction and a
 * length, and degenerate ones return false with hit untouched.
 */
#include "engine/physics/physics.h"

#include <cmath>

#include "engine/physics/physics_world.h"

void Physics::Reset() { rr::PhysicsWorld::Get().Reset(); }

void Physics::Step() { rr::PhysicsWorld::Get().Step(); }

void Physics::SyncStatic(Collider* c) {
    if (c) rr::PhysicsWorld::Get().SyncStatic(c);
}

bool Physics::Linecast(const Vec3& from, const Vec3& to, int layerMask, RaycastHit& hit) {
    Vec3 d = to - from;
    float len = glm::length(d);
    // Negated so that a NaN length is refused along with zero.
    if (!(len > 0)) return false;
    return rr::PhysicsWorld::Get().Raycast(from, d / len, len, layerMask, hit);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask, RaycastHit& hit) {
    float len = glm::length(direction);
    if (!(len > 0) || !(maxDistance > 0)) return false;
    // Dividing by len keeps maxDistance in world units: direction (0,0,5) with maxDistance 10
    // reaches 10, not 50.
    return rr::PhysicsWorld::Get().Raycast(origin, direction / len, maxDistance, layerMask, hit);
}

size_t Physics::StaticCount() { return rr::PhysicsWorld::Get().staticCount(); }
