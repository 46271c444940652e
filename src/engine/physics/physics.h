#pragma once
// Trigger volumes and line casts. Each fixed step finds overlaps between moving bodies and the
// colliders around them and tells the behaviours on both sides; casts find the nearest collider
// along a line.
#include "engine/core/math.h"

class Collider;

/// Where a cast met a collider.
struct RaycastHit {
    Vec3 point{0, 0, 0};           ///< world point on the surface
    Vec3 normal{0, 0, 0};          ///< outward surface normal there
    float distance = 0;            ///< from the cast's start, metres
    Collider* collider = nullptr;  ///< the collider hit
};

/// The physics world of the current scene.
class Physics {
public:
    /// Every layer (for layer masks).
    static constexpr int kAllLayers = ~0;

    /// Forgets every collider (a new world); colliders still alive are left out until they are
    /// enabled again.
    static void Reset();
    /// One physics step: find overlaps and deliver trigger enter/stay/exit.
    static void Step();
    /// Re-reads a static collider's pose and size after a script moved or resized it.
    static void SyncStatic(Collider* c);
    /// Nearest collider on the segment from-to whose layer is in layerMask, triggers included.
    /// A collider that contains `from` is not hit.
    static bool Linecast(const Vec3& from, const Vec3& to, int layerMask, RaycastHit& hit);
    /// Nearest collider along a ray within maxDistance whose layer is in layerMask, triggers included.
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask, RaycastHit& hit);
    /// Number of static colliders in the broadphase (diagnostics).
    static size_t StaticCount();
};
