#pragma once
// A clickable button: bindings from scene data and listeners added in code run on each click.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/reflect/binding.h"
#include "engine/ui/ui_listeners.h"

/// Runs its click calls when clicked while interactable.
class Button : public Behaviour {
public:
    bool interactable = true;          ///< false ignores clicks
    std::vector<rr::Binding> onClick;  ///< calls from scene data, run first on each click

    /// Adds a code listener run after the bindings on each click.
    void AddListener(std::function<void()> fn) { listeners_.Add(std::move(fn)); }
    /// Adds obj->member; skipped once obj is destroyed.
    template <class C>
    void AddListener(C* obj, void (C::*member)()) {
        listeners_.Add(obj, member);
    }
    /// Removes every code listener (the scene-data bindings stay).
    void RemoveAllListeners() { listeners_.Clear(); }
    /// Number of code listeners.
    size_t listenerCount() const { return listeners_.size(); }
    /// Runs the bindings, then the code listeners (what a click does when interactable).
    void Click();
    /// True while a pointer that went down on the button is still down.
    bool pressed() const { return pressCount_ > 0; }

    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;
    void OnPointerClick(const PointerEventData&) override;
    void OnDisable() override;

private:
    UiListeners<> listeners_;
    int pressCount_ = 0;
};
