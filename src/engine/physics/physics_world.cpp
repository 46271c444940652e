#include "engine/physics/physics_world.h"

#include <algorithm>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace rr {
namespace {

bool Live(const Collider* c) { return c && c->isActiveAndEnabled() && !c->destroyed(); }

bool InMask(const Collider* c, int layerMask) {
    int layer = c->gameObject()->layer;
    return layer >= 0 && layer < 32 && ((static_cast<unsigned>(layerMask) >> layer) & 1u);
}

bool KeyLess(uint64_t alo, uint64_t ahi, uint64_t blo, uint64_t bhi) { return alo < blo || (alo == blo && ahi < bhi); }

}  // namespace

PhysicsWorld& PhysicsWorld::Get() {
    // Never freed: colliders and bodies may be torn down after everything else at exit.
    static PhysicsWorld* world = new PhysicsWorld();
    return *world;
}

void PhysicsWorld::Reset() {
    // Colliders still alive (a reset while a world holds objects) forget their place here, so
    // their later removal touches nothing that is gone; they are known again once re-enabled.
    for (size_t i = 0; i < grid_.slots(); ++i)
        if (Collider* c = grid_.entry(static_cast<int>(i)).collider) c->staticSlot_ = -1;
    for (Handle h : pending_)
        if (auto* c = dynamic_cast<Collider*>(Object::Resolve(h))) c->pending_ = false;
    grid_.Clear();
    bodies_.clear();
    pending_.clear();
    bodyColliders_.clear();
    castColliders_.clear();
    lastBodyColliders_.clear();
    found_.clear();
    pairs_.clear();
    nextPairs_.clear();
    events_.clear();
    listeners_.clear();
    listenerIndex_.clear();
    cursor_ = 0;
    delivering_ = false;
    depth_ = 0;
    serial_ = 0;
    step_ = 0;
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::AddBody(Rigidbody* b) { bodies_.push_back(b); }

void PhysicsWorld::RemoveBody(Rigidbody* b) {
    auto it = std::find(bodies_.begin(), bodies_.end(), b);
    if (it != bodies_.end()) bodies_.erase(it);
}

void PhysicsWorld::OnColliderEnabled(Collider* c) {
    // Classified at the next step or cast, so code that adds a collider and then sets its size
    // and pose in the same frame gets what it set.
    if (c->pending_) return;
    c->pending_ = true;
    pending_.push_back(c->handle());
}

void PhysicsWorld::OnColliderDisabled(Collider* c) {
    c->pending_ = false;
    RemoveStatic(c);
    Handle h = c->handle();
    std::vector<Pair> ended;
    for (size_t i = 0; i < pairs_.size();) {
        if (pairs_[i].a.handle() == h || pairs_[i].b.handle() == h) {
            if (pairs_[i].sides) ended.push_back(pairs_[i]);
            pairs_.erase(pairs_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    // Overlaps that ended in this step but whose exit is still queued go out now, while this
    // collider still exists.
    if (delivering_)
        for (size_t i = cursor_ + 1; i < events_.size(); ++i) {
            Event& e = events_[i];
            if (e.kind == Kind::Exit && (e.pair.a.handle() == h || e.pair.b.handle() == h)) {
                ended.push_back(e.pair);
                e.kind = Kind::Done;
            }
        }
    std::sort(ended.begin(), ended.end(), [](const Pair& x, const Pair& y) { return KeyLess(x.lo, x.hi, y.lo, y.hi); });
    for (const Pair& p : ended) Deliver(Kind::Exit, p);
}

void PhysicsWorld::Forget(Collider* c) {
    RemoveStatic(c);
    Handle h = c->handle();
    pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(),
                                [h](const Pair& p) { return p.a.handle() == h || p.b.handle() == h; }),
                 pairs_.end());
}

void PhysicsWorld::InsertStatic(Collider* c) {
    if (c->staticSlot_ >= 0) grid_.Remove(c->staticSlot_);
    c->staticSlot_ = grid_.Insert(c, c->WorldShape());
}

void PhysicsWorld::RemoveStatic(Collider* c) {
    if (c->staticSlot_ < 0) return;
    grid_.Remove(c->staticSlot_);
    c->staticSlot_ = -1;
}

void PhysicsWorld::Classify(Collider* c) {
    if (!Live(c)) return;
    if (c->attachedRigidbody()) return;  // the body's walk picks it up
    InsertStatic(c);
}

void PhysicsWorld::FlushPending() {
    if (pending_.empty()) return;
    std::vector<Handle> list;
    list.swap(pending_);
    for (Handle h : list) {
        auto* c = static_cast<Collider*>(Object::Resolve(h));
        if (!c || !c->pending_) continue;
        c->pending_ = false;
        Classify(c);
    }
}

void PhysicsWorld::SyncStatic(Collider* c) {
    if (c->staticSlot_ >= 0 && Live(c)) InsertStatic(c);
}

// ---------------------------------------------------------------- bodies

void PhysicsWorld::GatherBodies(std::vector<BodyCollider>& out, bool claim) {
    out.clear();
    for (Rigidbody* rb : bodies_) {
        GameObject* go = rb->gameObject();
        if (!go || rb->destroyed() || go->destroyed() || !go->activeInHierarchy()) continue;
        CollectFromBody(go, rb, true, out, claim);
    }
}

void PhysicsWorld::CollectFromBody(GameObject* go, Rigidbody* body, bool isRoot, std::vector<BodyCollider>& out,
                                   bool claim) {
    if (!isRoot && go->GetComponent<Rigidbody>()) return;  // a body of its own
    for (auto& comp : go->components()) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (!Live(c)) continue;
        if (claim) {
            if (c->bodyStep_ == step_) continue;  // two Rigidbody components on one object
            c->bodyStep_ = step_;
        }
        if (c->staticSlot_ >= 0) {
            // It was static until a body appeared above it; let the next step settle it.
            RemoveStatic(c);
            if (!claim) OnColliderEnabled(c);
        }
        Shape s = c->WorldShape();
        out.push_back(BodyCollider{c, body, s, s.Bounds()});
    }
    for (Transform* t : go->transform()->children()) {
        GameObject* child = t->gameObject();
        if (child->activeSelf() && !child->destroyed()) CollectFromBody(child, body, false, out, claim);
    }
}

// ---------------------------------------------------------------- step

void PhysicsWorld::AddOverlap(Collider* x, Handle bodyX, Collider* y, Handle bodyY) {
    if (x->serial_ > y->serial_) {
        std::swap(x, y);
        std::swap(bodyX, bodyY);
    }
    found_.push_back(Contact{x->serial_, y->serial_, x, y, bodyX, bodyY});
}

PhysicsWorld::Pair* PhysicsWorld::FindPair(uint64_t lo, uint64_t hi) {
    auto it = std::lower_bound(
        pairs_.begin(), pairs_.end(), std::make_pair(lo, hi),
        [](const Pair& p, const std::pair<uint64_t, uint64_t>& k) { return KeyLess(p.lo, p.hi, k.first, k.second); });
    return it != pairs_.end() && it->lo == lo && it->hi == hi ? &*it : nullptr;
}

void PhysicsWorld::Step() {
    if (delivering_) return;  // a hook asked for a step inside a step
    ++step_;
    FlushPending();
    GatherBodies(bodyColliders_, true);

    // Colliders that left their body (reparented, or the Rigidbody went away) become static.
    std::vector<Handle> claimed;
    claimed.reserve(bodyColliders_.size());
    for (const BodyCollider& bc : bodyColliders_) claimed.push_back(bc.collider->handle());
    for (Handle h : lastBodyColliders_) {
        auto* c = static_cast<Collider*>(Object::Resolve(h));
        if (c && c->bodyStep_ != step_ && c->staticSlot_ < 0 && !c->pending_) Classify(c);
    }
    lastBodyColliders_.swap(claimed);

    found_.clear();
    for (size_t i = 0; i < bodyColliders_.size(); ++i) {
        const BodyCollider& bc = bodyColliders_[i];
        Handle body = bc.body->gameObject()->handle();
        scratch_.clear();
        grid_.Query(bc.box, scratch_);
        for (int slot : scratch_) {
            const StaticGrid::Entry& e = grid_.entry(slot);
            if ((bc.collider->isTrigger || e.collider->isTrigger) && rr::Overlap(bc.shape, e.shape))
                AddOverlap(bc.collider, body, e.collider, Handle{});
        }
        // Moving bodies are few; each pair of them is checked directly.
        for (size_t j = i + 1; j < bodyColliders_.size(); ++j) {
            const BodyCollider& other = bodyColliders_[j];
            if (other.body == bc.body || !(bc.collider->isTrigger || other.collider->isTrigger)) continue;
            if (bc.box.Overlaps(other.box) && rr::Overlap(bc.shape, other.shape))
                AddOverlap(bc.collider, body, other.collider, other.body->gameObject()->handle());
        }
    }
    std::sort(found_.begin(), found_.end(),
              [](const Contact& x, const Contact& y) { return KeyLess(x.lo, x.hi, y.lo, y.hi); });

    // Compare with the last step's overlaps: both lists are sorted, so one merge gives every event
    // in key order.
    nextPairs_.clear();
    events_.clear();
    size_t i = 0, j = 0;
    while (i < pairs_.size() || j < found_.size()) {
        bool takeOld = j == found_.size() ||
                       (i < pairs_.size() && KeyLess(pairs_[i].lo, pairs_[i].hi, found_[j].lo, found_[j].hi));
        bool same =
            i < pairs_.size() && j < found_.size() && pairs_[i].lo == found_[j].lo && pairs_[i].hi == found_[j].hi;
        if (same) {
            // Bodies are taken afresh: a collider may have moved to another body.
            Pair p = pairs_[i];
            p.bodyA = found_[j].bodyA;
            p.bodyB = found_[j].bodyB;
            nextPairs_.push_back(p);
            events_.push_back(Event{p.sides == 3 ? Kind::Stay : Kind::Enter, p});
            ++i;
            ++j;
        } else if (takeOld) {
            const Pair& p = pairs_[i];
            if (p.sides) events_.push_back(Event{Kind::Exit, p});
            ++i;
        } else {
            const Contact& f = found_[j];
            Pair p{f.lo, f.hi, Ref<Collider>(f.a), Ref<Collider>(f.b), f.bodyA, f.bodyB, 0};
            nextPairs_.push_back(p);
            events_.push_back(Event{Kind::Enter, p});
            ++j;
        }
    }
    pairs_.swap(nextPairs_);

    // Hooks may disable, deactivate or destroy colliders while this runs; each event re-checks
    // that its overlap still stands.
    listeners_.clear();
    listenerIndex_.clear();
    delivering_ = true;
    for (cursor_ = 0; cursor_ < events_.size(); ++cursor_) {
        Event e = events_[cursor_];
        if (e.kind == Kind::Done) continue;
        Deliver(e.kind, e.pair);
    }
    delivering_ = false;
    events_.clear();
    cursor_ = 0;
}

PhysicsWorld::Span PhysicsWorld::ListenersOf(GameObject* go) {
    Handle h = go->handle();
    uint64_t key = (static_cast<uint64_t>(h.generation) << 32) | h.index;
    auto it = listenerIndex_.find(key);
    if (it != listenerIndex_.end()) return it->second;
    Span span;
    span.begin = static_cast<uint32_t>(listeners_.size());
    const auto& comps = go->components();
    for (size_t i = 1; i < comps.size(); ++i) {  // [0] is the transform
        auto* b = dynamic_cast<Behaviour*>(comps[i].get());
        if (b && (b->hookMask() & kHookTrigger) && !b->destroyed()) listeners_.push_back(b->handle());
    }
    span.count = static_cast<uint32_t>(listeners_.size()) - span.begin;
    listenerIndex_.emplace(key, span);
    return span;
}

int PhysicsWorld::SidesListeners(Collider* c, Handle body, Span out[2]) {
    GameObject* own = c->gameObject();
    int n = 0;
    out[n++] = ListenersOf(own);
    auto* bodyObject = static_cast<GameObject*>(Object::Resolve(body));
    if (bodyObject && bodyObject != own) out[n++] = ListenersOf(bodyObject);
    return n;
}

void PhysicsWorld::Deliver(Kind kind, const Pair& p) {
    Collider* ca = p.a.get();
    Collider* cb = p.b.get();
    if (!ca || !cb) return;
    if (depth_ == 0 && !delivering_) {
        // A batch of exits outside a step gathers its own listeners.
        listeners_.clear();
        listenerIndex_.clear();
    }
    ++depth_;
    Span toA[2], toB[2];
    int nA = SidesListeners(ca, p.bodyA, toA);
    int nB = SidesListeners(cb, p.bodyB, toB);
    // Enter and stay go out only while the overlap still stands: a hook may end it (deactivate,
    // destroy), and then the exit has already been sent.
    auto stillPaired = [&](uint8_t side) {
        if (kind == Kind::Exit) return (p.sides & side) != 0;
        Pair* now = FindPair(p.lo, p.hi);
        if (!now) return false;
        if (kind == Kind::Enter) now->sides |= side;
        return true;
    };
    auto send = [&](const Span* spans, int n, const Ref<Collider>& otherRef, uint8_t side) {
        if (!stillPaired(side)) return;
        for (int s = 0; s < n; ++s)
            for (uint32_t i = spans[s].begin; i < spans[s].begin + spans[s].count; ++i) {
                if (kind != Kind::Exit && !FindPair(p.lo, p.hi)) return;
                Collider* other = otherRef.get();
                if (!other) return;
                // listeners_ may grow during a hook; it is read by index.
                auto* beh = static_cast<Behaviour*>(Object::Resolve(listeners_[i]));
                // An object being deactivated hears nothing more, even from behaviours whose
                // OnDisable has not run yet in this pass; a collider switched off alone still
                // tells its object's behaviours.
                if (!beh || !beh->isActiveAndEnabled() || beh->destroyed()) continue;
                GameObject* go = beh->gameObject();
                if (go->destroyed() || !go->activeInHierarchy()) continue;
                if (kind == Kind::Enter)
                    beh->OnTriggerEnter(other);
                else if (kind == Kind::Stay)
                    beh->OnTriggerStay(other);
                else
                    beh->OnTriggerExit(other);
            }
    };
    send(toA, nA, p.b, 1);
    send(toB, nB, p.a, 2);
    --depth_;
}

// ---------------------------------------------------------------- casts

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& dir, float maxDistance, int layerMask, RaycastHit& hit) {
    FlushPending();
    bool found = false;
    float bestT = maxDistance;
    Collider* best = nullptr;
    Vec3 bestN(0);
    auto consider = [&](Collider* c, const Shape& s) {
        if (!InMask(c, layerMask)) return;
        float t;
        Vec3 n;
        if (!rr::RayCast(s, origin, dir, bestT, t, n)) return;
        if (found && (t > bestT || (t == bestT && c->serial_ > best->serial_))) return;
        found = true;
        bestT = t;
        best = c;
        bestN = n;
    };
    grid_.Cast(origin, dir, maxDistance, [&](int slot) {
        const StaticGrid::Entry& e = grid_.entry(slot);
        consider(e.collider, e.shape);
        return bestT;
    });
    GatherBodies(castColliders_, false);
    for (const BodyCollider& bc : castColliders_) consider(bc.collider, bc.shape);
    if (!found) return false;
    hit.point = origin + dir * bestT;
    hit.normal = bestN;
    hit.distance = bestT;
    hit.collider = best;
    return true;
}

}  // namespace rr
