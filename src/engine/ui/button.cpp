#include "engine/ui/button.h"

#include "engine/reflect/reflect.h"

RR_REFLECT(Button) {
    rr::Type<Button>("Button")
        .base<Behaviour>()
        .field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .method("Click", &Button::Click);
}

void Button::Click() {
    // A binding may destroy this button (a scene change, a closed panel): keep only its handle.
    Ref<Button> self(this);
    rr::InvokeAll(onClick);
    if (Button* b = self.get()) b->listeners_.Raise();
}

void Button::OnPointerDown(const PointerEventData&) { ++pressCount_; }

void Button::OnPointerUp(const PointerEventData&) {
    if (pressCount_ > 0) --pressCount_;
}

void Button::OnPointerClick(const PointerEventData&) {
    if (interactable) Click();
}

void Button::OnDisable() { pressCount_ = 0; }
