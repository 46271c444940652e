#pragma once
// Position, rotation and scale in a parent-child hierarchy.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

/// Where an object is, relative to its parent, and its place among its siblings.
class Transform : public Component {
public:
    Vec3 localPosition{0, 0, 0};
    Quat localRotation{1, 0, 0, 0};
    Vec3 localScale{1, 1, 1};

    /// The parent transform, or nullptr at the root.
    Transform* parent() const { return parent_; }
    /// Shows or hides this object (scene bindings reach every object through its transform).
    void SetObjectActive(bool active);
    /// Moves this object under a new parent (nullptr: root of its scene), keeping the world pose
    /// when worldPositionStays is true.
    void SetParent(Transform* p, bool worldPositionStays = true);
    /// Number of children.
    int childCount() const { return static_cast<int>(children_.size()); }
    /// Child by index (asserts the index is in range).
    Transform* GetChild(int i) const;
    /// Child by name, or nullptr.
    Transform* Find(const std::string& name) const;
    /// Position among the parent's children (or among the scene roots).
    int GetSiblingIndex() const;
    /// Moves this object to a position among its siblings (clamped).
    void SetSiblingIndex(int i);
    /// Moves to the last place among its siblings (drawn on top).
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    /// The object at the top of this hierarchy.
    Transform* root();

    /// World position.
    Vec3 position() const;
    void SetPosition(const Vec3& p);
    /// World rotation.
    Quat rotation() const;
    void SetRotation(const Quat& q);
    /// Sets world position and rotation in one go.
    void SetPositionAndRotation(const Vec3& p, const Quat& q);
    /// Euler angles of the world rotation, degrees.
    Vec3 eulerAngles() const { return rr::QuatToEuler(rotation()); }
    void SetEulerAngles(const Vec3& e) { SetRotation(rr::EulerToQuat(e)); }
    /// Euler angles of the local rotation, degrees.
    Vec3 localEulerAngles() const { return rr::QuatToEuler(localRotation); }
    void SetLocalEulerAngles(const Vec3& e) { localRotation = rr::EulerToQuat(e); }
    /// World scale (product of the local scales; rotation is ignored).
    Vec3 lossyScale() const;

    /// World directions.
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

    /// Turns so that forward points at the target.
    void LookAt(const Vec3& target, const Vec3& worldUp = Vec3(0, 1, 0));
    /// Moves by a world-space offset.
    void Translate(const Vec3& d) { SetPosition(position() + d); }
    /// Rotates by Euler angles in local space.
    void Rotate(const Vec3& eulerDegrees) {
        localRotation = glm::normalize(localRotation * rr::EulerToQuat(eulerDegrees));
    }

    /// Local-to-world matrix.
    Mat4 localToWorldMatrix() const;
    /// World point from a local one.
    Vec3 TransformPoint(const Vec3& p) const;
    /// Local point from a world one.
    Vec3 InverseTransformPoint(const Vec3& p) const;

    /// The children in order.
    const std::vector<Transform*>& children() const { return children_; }

private:
    friend class World;
    friend class GameObject;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};
