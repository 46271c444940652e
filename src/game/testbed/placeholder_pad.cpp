/*
 * Tallies the pointer events that reach the pad and passes clicks on to the bound calls. Its
 * counters are registered as fields.
 */
#include "game/testbed/placeholder_pad.h"

#include "engine/reflect/reflect.h"

RR_REFLECT(PlaceholderPad) {
    rr::Type<PlaceholderPad>("PlaceholderPad")
        .base<Behaviour>()
        .field("downs", &PlaceholderPad::downs)
        .field("ups", &PlaceholderPad::ups)
        .field("clicks", &PlaceholderPad::clicks)
        .field("held", &PlaceholderPad::held)
        .field("dragged", &PlaceholderPad::dragged)
        .field("value", &PlaceholderPad::value)
        .field("onClick", &PlaceholderPad::onClick)
        .method("SetValue", &PlaceholderPad::SetValue);
}

void PlaceholderPad::OnPointerDown(const PointerEventData&) {
    ++downs;
    held = true;
}

void PlaceholderPad::OnPointerUp(const PointerEventData&) {
    ++ups;
    held = false;
}

void PlaceholderPad::OnPointerClick(const PointerEventData&) {
    ++clicks;
    // The click is counted first, so a bound call that reads clicks finds this one included.
    rr::InvokeAll(onClick);
}

// Deltas are signed, so this is net movement: 10 right and then 10 left leaves 0.
void PlaceholderPad::OnDrag(const PointerEventData& e) { dragged += e.delta; }

void PlaceholderPad::SetValue(float v) { value = v; }
