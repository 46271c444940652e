#pragma once
// Calls bound to a pointer going down and coming up on an element: a button held for as long as
// the finger stays on it (the brake).
#include <vector>

#include "engine/core/component.h"
#include "engine/reflect/binding.h"
#include "engine/ui/ui_listeners.h"

/// Runs bindings when a pointer goes down on its element and when that pointer comes up.
class EventTrigger : public Behaviour {
public:
    std::vector<rr::Binding> pointerDown;  ///< run when a pointer goes down on the element
    std::vector<rr::Binding> pointerUp;    ///< run when that pointer comes up (wherever it is then)
    UiListeners<> onPointerDown;           ///< code listeners, run after the pointerDown bindings
    UiListeners<> onPointerUp;             ///< code listeners, run after the pointerUp bindings

    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;
};
