#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/world/world.h"

Transform* Transform::GetChild(int i) const {
    RR_ASSERT(i >= 0 && i < childCount(), "child index " + std::to_string(i) + " out of range on '" +
                                              gameObject()->name + "' (" + std::to_string(childCount()) + " children)");
    return children_[static_cast<size_t>(i)];
}

Transform* Transform::Find(const std::string& name) const {
    for (Transform* c : children_)
        if (c->gameObject()->name == name) return c;
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
        return static_cast<int>(it - parent_->children_.begin());
    }
    auto& roots = World::Get().roots_;
    auto it = std::find(roots.begin(), roots.end(), gameObject());
    return static_cast<int>(it - roots.begin());
}

void Transform::SetSiblingIndex(int i) {
    auto move = [&](auto& list, auto item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return;
        list.erase(it);
        int at = std::clamp(i, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + at, item);
    };
    if (parent_)
        move(parent_->children_, this);
    else
        move(World::Get().roots_, gameObject());
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

void Transform::SetObjectActive(bool active) { gameObject()->SetActive(active); }

void Transform::SetParent(Transform* p, bool worldPositionStays) {
    if (p == parent_) return;
    for (Transform* a = p; a; a = a->parent_) RR_ASSERT(a != this, "cannot parent an object under itself");
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    World& w = World::Get();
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
        localScale =
            Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
    }
    w.RefreshSubtree(gameObject());
}

Vec3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition) : localPosition; }

void Transform::SetPosition(const Vec3& p) { localPosition = parent_ ? parent_->InverseTransformPoint(p) : p; }

Quat Transform::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * localRotation) : localRotation;
}

void Transform::SetRotation(const Quat& q) {
    localRotation = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

Vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale : localScale; }

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
    Vec3 d = target - position();
    if (glm::length(d) < 1e-6f) return;
    SetRotation(rr::LookRotation(d, worldUp));
}

Mat4 Transform::localToWorldMatrix() const {
    Mat4 local =
        glm::translate(Mat4(1), localPosition) * glm::mat4_cast(localRotation) * glm::scale(Mat4(1), localScale);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
    Vec3 v = localRotation * (localScale * p) + localPosition;
    return parent_ ? parent_->TransformPoint(v) : v;
}

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    Vec3 v = parent_ ? parent_->InverseTransformPoint(p) : p;
    v = glm::inverse(localRotation) * (v - localPosition);
    return Vec3(localScale.x != 0 ? v.x / localScale.x : 0, localScale.y != 0 ? v.y / localScale.y : 0,
                localScale.z != 0 ? v.z / localScale.z : 0);
}
