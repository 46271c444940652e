#pragma once
// The physics state behind the Physics facade: registered bodies, the static broadphase, the
// overlaps of the last step and the trigger events being delivered.
#include <cstdint>
#include <unordered_map>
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

    /// Forgets everything; colliders still alive are left out until they are enabled again.
    void Reset();
    /// Next collider serial (creation order).
    uint64_t NextSerial() { return ++serial_; }

    /// A body is born (Rigidbody's constructor).
    void AddBody(Rigidbody* b);
    /// A body is freed (Rigidbody's destructor).
    void RemoveBody(Rigidbody* b);

    /// A collider became live: it is classified as static or body part at the next step or cast.
    void OnColliderEnabled(Collider* c);
    /// A collider stopped being live: its overlaps end now, with their exits.
    void OnColliderDisabled(Collider* c);
    /// A collider is freed: every trace of it goes.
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
    // A body side names its body's object, which hears the calls too; a static side names none.
    struct Contact {
        uint64_t lo, hi;  // collider serials, lo < hi
        Collider* a;      // the one with serial lo
        Collider* b;
        Handle bodyA, bodyB;
    };
    // `sides` has bit 1 once the lo side was told of the overlap, bit 2 for the hi side, so an
    // overlap ended by a hook in mid-delivery sends its exit only to the sides that heard the enter.
    struct Pair {
        uint64_t lo, hi;
        Ref<Collider> a, b;
        Handle bodyA, bodyB;
        uint8_t sides;
    };
    struct Event {
        Kind kind;
        Pair pair;
    };
    // Trigger listeners of one object: a run of listeners_.
    struct Span {
        uint32_t begin = 0, count = 0;
    };

    void FlushPending();
    void Classify(Collider* c);
    void InsertStatic(Collider* c);
    void RemoveStatic(Collider* c);
    void GatherBodies(std::vector<BodyCollider>& out, bool claim);
    void CollectFromBody(GameObject* go, Rigidbody* body, bool isRoot, std::vector<BodyCollider>& out, bool claim);
    void AddOverlap(Collider* x, Handle bodyX, Collider* y, Handle bodyY);
    Pair* FindPair(uint64_t lo, uint64_t hi);
    void Deliver(Kind kind, const Pair& p);
    Span ListenersOf(GameObject* go);
    int SidesListeners(Collider* c, Handle body, Span out[2]);

    StaticGrid grid_;
    std::vector<Rigidbody*> bodies_;  // creation order; each removes itself when freed
    std::vector<Handle> pending_;     // colliders enabled since the last classification
    std::vector<BodyCollider> bodyColliders_;
    std::vector<BodyCollider> castColliders_;
    std::vector<Handle> lastBodyColliders_;  // claimed by a body in the previous step
    std::vector<Contact> found_;
    std::vector<Pair> pairs_;  // overlaps of the last step, sorted by (lo, hi)
    std::vector<Pair> nextPairs_;
    std::vector<Event> events_;  // this step's events, in delivery order
    std::vector<int> scratch_;
    size_t cursor_ = 0;  // event being delivered
    bool delivering_ = false;
    int depth_ = 0;  // nested Deliver calls
    // Listeners are gathered once per object per step (or per batch of exits outside a step):
    // behaviours added meanwhile start hearing at the next step.
    std::vector<Handle> listeners_;
    std::unordered_map<uint64_t, Span> listenerIndex_;
    uint64_t serial_ = 0;
    uint64_t step_ = 0;
};

}  // namespace rr
