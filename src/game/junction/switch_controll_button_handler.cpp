#include "game/junction/switch_controll_button_handler.h"

#include "engine/reflect/reflect.h"

void SwitchControllButtonHandler::Start() { turnType = Turn::none; }

void SwitchControllButtonHandler::OnButtonPress() {
    // Before the train has passed an indicator the press gives no feedback at all.
    if (!canSwitch) return;
    turnType = t;
}

RR_REFLECT(SwitchControllButtonHandler) {
    rr::Type<SwitchControllButtonHandler>("SwitchControllButtonHandler")
        .base<Behaviour>()
        .field("t", &SwitchControllButtonHandler::t)
        .method("OnButtonPress", &SwitchControllButtonHandler::OnButtonPress)
        .staticField("turnType", &SwitchControllButtonHandler::turnType)
        .staticField("canSwitch", &SwitchControllButtonHandler::canSwitch);
}
