#pragma once
// Components and behaviours: the pieces the game is made of. A Behaviour has lifecycle hooks that
// the world calls in a fixed order each frame.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

class GameObject;
class Transform;
class Collider;
namespace rr {
struct TypeInfo;
}
class Routine;

/// A pointer event as delivered to UI handlers: where it is and how far it moved since the last one.
struct PointerEventData {
    int pointerId = 0;
    Vec2 position{0, 0};  ///< canvas pixels, origin bottom-left
    Vec2 delta{0, 0};     ///< movement since the previous event of this pointer, in canvas pixels
};

/// Bits of the hooks a behaviour class overrides, so the world only calls what exists.
enum HookBits : unsigned {
    kHookUpdate = 1u << 0,
    kHookFixedUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    kHookStart = 1u << 3,
    kHookTrigger = 1u << 4,
    kHookPointerDown = 1u << 5,
    kHookPointerUp = 1u << 6,
    kHookPointerClick = 1u << 7,
    kHookDrag = 1u << 8,
    kHookEndDrag = 1u << 9,
    kHookPointer =
        kHookPointerDown | kHookPointerUp | kHookPointerClick | kHookDrag | kHookEndDrag,  ///< any pointer handler
    kHookAll = 0xffffffffu,
};

/// Base of everything attached to a GameObject.
class Component : public Object {
public:
    ~Component() override;
    /// The object this component is attached to.
    GameObject* gameObject() const { return go_; }
    /// That object's transform.
    Transform* transform() const;
    /// The reflected type, or nullptr for unregistered helpers.
    const rr::TypeInfo* type() const { return type_; }
    /// First component of type T on the same object.
    template <class T>
    T* GetComponent() const;
    /// True when this component has been marked for destruction.
    bool destroyed() const { return destroyed_; }

private:
    friend class GameObject;
    friend class World;
    GameObject* go_ = nullptr;
    const rr::TypeInfo* type_ = nullptr;
    bool destroyed_ = false;
};

/// A component with hooks. Live while enabled and its object is active in the hierarchy.
/// Subclasses override hooks as public members.
class Behaviour : public Component {
public:
    /// True when the component is switched on (it may still be dormant on an inactive object).
    bool enabled() const { return enabled_; }
    /// Switches the component on or off; OnEnable/OnDisable follow when liveness changes.
    void SetEnabled(bool on);
    /// Enabled and on an object active in the hierarchy.
    bool isActiveAndEnabled() const { return live_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerStay(Collider*) {}
    virtual void OnTriggerExit(Collider*) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Pointer handlers, called by the UI on the element hit (or pressed) by a pointer.
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}

    /// Starts a routine; it runs at once up to its first wait. Returns false if this object is inactive.
    bool StartCoroutine(Routine&& r);
    /// Starts a routine registered under this name for this type.
    bool StartCoroutine(const std::string& name);
    /// Ends every routine this behaviour started.
    void StopAllCoroutines();
    /// Calls the registered operation `name` after `seconds` of scaled time.
    void Invoke(const std::string& name, float seconds);
    /// Drops every pending Invoke of this behaviour.
    void CancelInvoke();
    /// True while an Invoke of `name` is pending.
    bool IsInvoking(const std::string& name) const;

    /// Which hooks this class overrides (set when the component is added).
    unsigned hookMask() const { return hookMask_; }

private:
    friend class World;
    friend class GameObject;
    bool enabled_ = true;
    bool live_ = false;
    bool awoken_ = false;
    bool started_ = false;
    unsigned hookMask_ = kHookAll;
};

/// Computes which hooks T overrides.
template <class T>
constexpr unsigned HookMaskOf() {
    if constexpr (!std::is_base_of_v<Behaviour, T>) {
        return 0;
    } else {
        unsigned m = 0;
        if (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) m |= kHookUpdate;
        if (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) m |= kHookFixedUpdate;
        if (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) m |= kHookLateUpdate;
        if (!std::is_same_v<decltype(&T::Start), void (Behaviour::*)()>) m |= kHookStart;
        if (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Behaviour::*)(Collider*)>) m |= kHookTrigger;
        if (!std::is_same_v<decltype(&T::OnTriggerStay), void (Behaviour::*)(Collider*)>) m |= kHookTrigger;
        if (!std::is_same_v<decltype(&T::OnTriggerExit), void (Behaviour::*)(Collider*)>) m |= kHookTrigger;
        using PointerHook = void (Behaviour::*)(const PointerEventData&);
        if (!std::is_same_v<decltype(&T::OnPointerDown), PointerHook>) m |= kHookPointerDown;
        if (!std::is_same_v<decltype(&T::OnPointerUp), PointerHook>) m |= kHookPointerUp;
        if (!std::is_same_v<decltype(&T::OnPointerClick), PointerHook>) m |= kHookPointerClick;
        if (!std::is_same_v<decltype(&T::OnDrag), PointerHook>) m |= kHookDrag;
        if (!std::is_same_v<decltype(&T::OnEndDrag), PointerHook>) m |= kHookEndDrag;
        return m;
    }
}
