#include "engine/core/game_object.h"

#include "engine/reflect/reflect.h"
#include "engine/world/world.h"

GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
    return World::Get().CreateObject(name, parent);
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->gameObject()->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    World& w = World::Get();
    if (!destroyed_) w.RefreshSubtree(this);
}

Component* GameObject::AddComponent(const rr::TypeInfo& type) {
    RR_ASSERT(type.create, "type " + type.name + " cannot be added as a component");
    return type.create(this);
}

Component* GameObject::Attach(std::unique_ptr<Component> c, const rr::TypeInfo* type, unsigned hookMask) {
    Component* p = c.get();
    p->go_ = this;
    p->type_ = type ? type : rr::FindTypeOf(typeid(*p));
    if (auto* b = dynamic_cast<Behaviour*>(p)) b->hookMask_ = hookMask;
    components_.push_back(std::move(c));
    World::Get().OnComponentAttached(p);
    return p;
}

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
