/*
 * Converts poses between local and world space by recursing up the parent chain. Only local values
 * are stored, so world values are worked out again on each call, cost grows with depth, and moving
 * a parent moves its descendants with no update step. The world setters go the other way, turning
 * a world value into the local one that produces it under the current parent.
 */
#include "engine/core/transform.h"

#include <string>

#include "engine/core/game_object.h"

// Sibling order and reparenting go through the world: see engine/world/core_world.cpp.

Transform* Transform::GetChild(int i) const {
    RR_ASSERT(i >= 0 && i < childCount(), "child index " + std::to_string(i) + " out of range on '" +
                                              gameObject()->name + "' (" + std::to_string(childCount()) + " children)");
    return children_[static_cast<size_t>(i)];
}

// Looks at direct children only; when names repeat, the first in sibling order wins.
Transform* Transform::Find(const std::string& name) const {
    for (Transform* c : children_)
        if (c->gameObject()->name == name) return c;
    return nullptr;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

void Transform::SetObjectActive(bool active) { gameObject()->SetActive(active); }

Vec3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition) : localPosition; }

void Transform::SetPosition(const Vec3& p) { localPosition = parent_ ? parent_->InverseTransformPoint(p) : p; }

Quat Transform::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * localRotation) : localRotation;
}

void Transform::SetRotation(const Quat& q) {
    // Solves parent * local = q for local; normalizing keeps rounding errors from building up.
    localRotation = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

Vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale : localScale; }

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
    Vec3 d = target - position();
    // A target this close gives no usable direction, so the rotation stays as it is.
    if (glm::length(d) < 1e-6f) return;
    SetRotation(rr::LookRotation(d, worldUp));
}

Mat4 Transform::localToWorldMatrix() const {
    Mat4 local =
        glm::translate(Mat4(1), localPosition) * glm::mat4_cast(localRotation) * glm::scale(Mat4(1), localScale);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
    // Scale, then rotation, then offset: with scale 2, no rotation and position (1,0,0), local
    // (3,0,0) becomes (7,0,0).
    Vec3 v = localRotation * (localScale * p) + localPosition;
    return parent_ ? parent_->TransformPoint(v) : v;
}

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    // Undoes the outermost ancestor first, the reverse of TransformPoint's order.
    Vec3 v = parent_ ? parent_->InverseTransformPoint(p) : p;
    v = glm::inverse(localRotation) * (v - localPosition);
    // A zero scale has no inverse, so that axis yields 0 instead of a division by zero.
    return Vec3(localScale.x != 0 ? v.x / localScale.x : 0, localScale.y != 0 ? v.y / localScale.y : 0,
                localScale.z != 0 ? v.z / localScale.z : 0);
}
