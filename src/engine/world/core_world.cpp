// The core classes' members that go through the world: creating objects, attaching components,
// activation, sibling order, reparenting, routines and invokes. engine/core knows nothing of the
// world, so they are defined here.
#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/reflect/type_info.h"
#include "engine/world/world.h"

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
    return World::Get().CreateObject(name, parent);
}

// The flag is stored even on an object that is being destroyed, but its hooks are not touched
// then. Otherwise RefreshSubtree brings this object and its descendants in line with the new state
// before the call returns.
void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    World& w = World::Get();
    if (!destroyed_) w.RefreshSubtree(this);
}

// go_, type_ and hookMask_ have to be set before OnComponentAttached, which reads the mask to
// choose the per-frame list and may run Awake and OnEnable inside this call.
Component* GameObject::Attach(std::unique_ptr<Component> c, const rr::TypeInfo* type, unsigned hookMask) {
    Component* p = c.get();
    p->go_ = this;
    p->type_ = type ? type : rr::FindTypeOf(typeid(*p));
    if (auto* b = dynamic_cast<Behaviour*>(p)) b->hookMask_ = hookMask;
    components_.push_back(std::move(c));
    World::Get().OnComponentAttached(p);
    return p;
}

// The walk follows hierarchy order and skips the subtree of an inactive object, so the first match
// in that order wins. It still visits the remaining objects after a match.
GameObject* GameObject::Find(const std::string& name) {
    GameObject* found = nullptr;
    World::Get().ForEachObject(
        [&](GameObject* g) {
            if (!found && g->name == name && g->activeInHierarchy() && !g->destroyed_) found = g;
        },
        false);
    return found;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    GameObject* found = nullptr;
    World::Get().ForEachObject(
        [&](GameObject* g) {
            if (!found && g->tag == tag && g->activeInHierarchy() && !g->destroyed_) found = g;
        },
        false);
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    World::Get().ForEachObject(
        [&](GameObject* g) {
            if (g->tag == tag && g->activeInHierarchy() && !g->destroyed_) out.push_back(g);
        },
        false);
    return out;
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
        return static_cast<int>(it - parent_->children_.begin());
    }
    // A root's index counts the whole root list, so roots kept across loads come after the current
    // scene's.
    auto& roots = World::Get().roots_;
    auto it = std::find(roots.begin(), roots.end(), gameObject());
    return static_cast<int>(it - roots.begin());
}

void Transform::SetSiblingIndex(int i) {
    auto move = [&](auto& list, auto item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return;
        list.erase(it);
        // Clamped after the removal, so i is the final index. Moving A to 2 in A, B, C, D leaves
        // B, C, D and then gives B, C, A, D; an i of 9 becomes 3, the last place.
        int at = std::clamp(i, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + at, item);
    };
    if (parent_)
        move(parent_->children_, this);
    else
        move(World::Get().roots_, gameObject());
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
    if (p == parent_) return;
    for (Transform* a = p; a; a = a->parent_) RR_ASSERT(a != this, "cannot parent an object under itself");
    // The world pose is read while the old parent is still set, since the change of parent_ below
    // alters what it is measured against.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    World& w = World::Get();
    // Has to come before parent_ changes: DetachFromParent uses the old parent_ to pick the list
    // to remove from.
    w.DetachFromParent(gameObject());
    parent_ = p;
    if (p) {
        p->children_.push_back(this);
        // Under an object kept across loads it is kept too, and the other way round.
        std::vector<Transform*> stack{this};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            t->gameObject()->sceneId_ = p->gameObject()->sceneId_;
            for (Transform* c : t->children_) stack.push_back(c);
        }
    } else {
        w.AddRoot(gameObject());
    }
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vec3 ps = p ? p->lossyScale() : Vec3(1);
        // The local scale is the world scale divided by the parent's, axis by axis: 6 under a
        // parent of 2 gives 3. A parent axis of zero cannot be divided by, so the world value is
        // kept.
        localScale =
            Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
    }
    // The new parent may be active where the old one was not, or the reverse, so hooks are brought
    // up to date last, with the pose settled.
    w.RefreshSubtree(gameObject());
}

void Behaviour::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    World& w = World::Get();
    if (!destroyed()) w.RefreshBehaviour(this);
}

bool Behaviour::StartCoroutine(Routine&& r) { return World::Get().StartRoutine(this, std::move(r)); }

void Behaviour::StopAllCoroutines() { World::Get().StopRoutines(this); }

// The name is looked up only when the call falls due, so a wrong one shows up as a logged error in
// RunInvokes, not here.
void Behaviour::Invoke(const std::string& name, float seconds) { World::Get().AddInvoke(this, name, seconds); }

void Behaviour::CancelInvoke() { World::Get().CancelInvokes(this); }

bool Behaviour::IsInvoking(const std::string& name) const { return World::Get().HasInvoke(this, name); }
