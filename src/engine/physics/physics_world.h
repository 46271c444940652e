#pragma once
// The physics state behind the Physics facade: registered bodies, the static broadphase, the
// overlaps of the last step and the trigger events being delivered.
#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/physics/physics.h"
#include "engine/physics/shapes.h"
#include "engine/physics/static_grid.h"

class Collider;
class GameObject;
class Rigidbody;

namespace rr {

/// The one physics world (reset with each World).
class PhysicsWorld {
public:
    /// The instance (lives for the whole program).
    static PhysicsWorld& Get();

    /// Forgets everything.
    void Reset();
    /// Next collider serial (creation order).
    uint64_t NextSerial() { return ++serial_; }

    /// Called by Rigidbody's constructor and destructor.
    void AddBody(Rigidbody* b);
    void RemoveBody(Rigidbody* b);

    /// Called by Collider when it becomes live, stops being live, or is freed.
    void OnColliderEnabled(Collider* c);
    void OnColliderDisabled(Collider* c);
    void Forget(Collider* c);

    /// One step: classify new colliders, find overlaps, deliver enter/stay/exit.
    void Step();
    /// Re-reads a static collider's shape.
    void SyncStatic(Collider* c);
    /// Nearest hit along a ray with a unit direction.
    bool Raycast(const Vec3& origin, const Vec3& dir, float maxDistance, int layerMask, RaycastHit& hit);
    /// Statics in the broadphase.
    size_t staticCount() const { return grid_.size(); }

private:
    enum class Kind : uint8_t { Enter, Stay, Exit, Done };
    struct BodyCollider {
        Collider* collider;
        Rigidbody* body;
        Shape shape;
        Aabb box;
    };
    struct Contact {
        uint64_t lo, hi;  // collider serials, lo < hi
        Collider* a;      // the one with serial lo
        Collider* b;
    };
    // `sides` has bit 1 once the lo side was told of the overlap, bit 2 for the hi side, so an
    // overlap ended by a hook in mid-delivery sends its exit only to the sides that heard the enter.
    struct Pair {
        uint64_t lo, hi;
        Ref<Collider> a, b;
        uint8_t sides;
    };
    struct Event {
        Kind kind;
        uint64_t lo, hi;
        Ref<Collider> a, b;
        uint8_t sides;
    };

    void FlushPending();
    void Classify(Collider* c);
    void InsertStatic(Collider* c);
    void RemoveStatic(Collider* c);
    void GatherBodies(std::vector<BodyCollider>& out, bool claim);
    void CollectFromBody(GameObject* go, Rigidbody* body, bool isRoot, std::vector<BodyCollider>& out, bool claim);
    void AddOverlap(Collider* x, Collider* y);
    Pair* FindPair(uint64_t lo, uint64_t hi);
    void Deliver(Kind kind, uint64_t lo, uint64_t hi, const Ref<Collider>& a, const Ref<Collider>& b, uint8_t sides);
    void CollectTargets(Collider* c, std::vector<Handle>& out) const;

    StaticGrid grid_;
    std::vector<Rigidbody*> bodies_;         // creation order; each removes itself when freed
    std::vector<Handle> pending_;            // colliders enabled since the last classification
    std::vector<BodyCollider> bodyColliders_;
    std::vector<BodyCollider> castColliders_;
    std::vector<Handle> lastBodyColliders_;  // claimed by a body in the previous step
    std::vector<Contact> found_;
    std::vector<Pair> pairs_;                // overlaps of the last step, sorted by (lo, hi)
    std::vector<Pair> nextPairs_;
    std::vector<Event> events_;              // this step's events, in delivery order
    std::vector<int> scratch_;
    size_t cursor_ = 0;                      // event being delivered
    bool delivering_ = false;
    uint64_t serial_ = 0;
    uint64_t step_ = 0;
};

}  // namespace rr
