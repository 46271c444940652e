#pragma once
// Scene objects: a name, a tag, a layer, an active flag, a transform and an ordered list of
// components. Objects are created and owned by the world; code holds them by pointer within a
// frame and by Ref<GameObject> across frames.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace rr {
struct TypeInfo;
}

/// An object in the scene.
class GameObject : public Object {
public:
    ~GameObject() override;

    /// Creates an active object under `parent` (or at the root of the current scene).
    static GameObject* Create(const std::string& name = "GameObject", Transform* parent = nullptr);

    std::string name;              ///< object name, used by paths
    std::string tag = "Untagged";  ///< compared by trigger scripts
    int layer = 0;                 ///< 0–31, for layer masks

    /// The object's transform (always its first component).
    Transform* transform() const { return transform_; }
    /// The object's own active flag.
    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every ancestor active.
    bool activeInHierarchy() const;
    /// Sets the own active flag; hooks of the whole subtree follow.
    void SetActive(bool on);
    /// True when the tag matches.
    bool CompareTag(const std::string& t) const { return tag == t; }

    /// Adds a component of type T (hooks run at once when the object is live).
    template <class T>
    T* AddComponent();
    /// Adds a component of a reflected type.
    Component* AddComponent(const rr::TypeInfo& type);
    /// First component of type T, or nullptr.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyed())
                if (auto* p = dynamic_cast<T*>(c.get())) return p;
        return nullptr;
    }
    /// Every component of type T, in list order.
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed())
                if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
        return out;
    }
    /// First component of type T on this object or a descendant (depth first).
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    /// Every component of type T on this object and its descendants (depth first).
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// First component of type T on this object or an ancestor.
    template <class T>
    T* GetComponentInParent() const;
    /// The components in list order (the transform first).
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// First active object with this name, or nullptr.
    static GameObject* Find(const std::string& name);
    /// First active object with this tag, or nullptr.
    static GameObject* FindWithTag(const std::string& tag);
    /// Every active object with this tag, in hierarchy order.
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

    /// Id of the scene that owns this object (0 for objects kept across loads).
    int sceneId() const { return sceneId_; }
    /// True once Destroy has run on it (it disappears at the end of the frame).
    bool destroyed() const { return destroyed_; }

private:
    friend class World;
    friend class Transform;
    GameObject() = default;
    Component* Attach(std::unique_ptr<Component> c, const rr::TypeInfo* type, unsigned hookMask);

    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool awoken_ = false;
    bool destroyed_ = false;
    int sceneId_ = 0;
};

#include "engine/core/transform.h"

template <class T>
T* Component::GetComponent() const {
    return go_ ? go_->GetComponent<T>() : nullptr;
}

template <class T>
T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
    return static_cast<T*>(Attach(std::make_unique<T>(), nullptr, HookMaskOf<T>()));
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* p = GetComponent<T>()) return p;
    for (int i = 0; i < transform_->childCount(); ++i)
        if (T* p = transform_->GetChild(i)->gameObject()->GetComponentInChildren<T>(includeInactive)) return p;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (T* p : GetComponents<T>()) out.push_back(p);
    for (int i = 0; i < transform_->childCount(); ++i)
        for (T* p : transform_->GetChild(i)->gameObject()->GetComponentsInChildren<T>(includeInactive))
            out.push_back(p);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (T* p = t->gameObject()->GetComponent<T>()) return p;
    return nullptr;
}
