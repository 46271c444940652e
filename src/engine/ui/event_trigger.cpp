/*
 * Passes a pointer press or release on to the scene-data bindings, then to the code listeners.
 */
#include "engine/ui/event_trigger.h"

#include "engine/reflect/reflect.h"

RR_REFLECT(EventTrigger) {
    rr::Type<EventTrigger>("EventTrigger")
        .base<Behaviour>()
        .field("pointerDown", &EventTrigger::pointerDown)
        .field("pointerUp", &EventTrigger::pointerUp);
}

void EventTrigger::OnPointerDown(const PointerEventData&) {
    // A binding may destroy this trigger, so its listeners are reached through the handle, checked
    // after the bindings have run.
    Ref<EventTrigger> self(this);
    rr::InvokeAll(pointerDown);
    if (EventTrigger* t = self.get()) t->onPointerDown.Raise();
}

void EventTrigger::OnPointerUp(const PointerEventData&) {
    Ref<EventTrigger> self(this);
    rr::InvokeAll(pointerUp);
    if (EventTrigger* t = self.get()) t->onPointerUp.Raise();
}
