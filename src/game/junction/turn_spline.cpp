#include "game/junction/turn_spline.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/reflect/reflect.h"
#include "game/junction/switch_controll_button_handler.h"
#include "platform/splines/junction_control.h"

void turn_spline::OnTriggerEnter(Collider*) {
    using Buttons = SwitchControllButtonHandler;
    if (turnType != Buttons::turnType) return;  // the choice stays pending for a later trigger
    Buttons::canSwitch = false;
    // A broken point stops the arming there; what was done before it stays done.
    if (!Arm(spline1.get(), s1, "spline1", "s1")) return;
    if (!Arm(spline2.get(), s2, "spline2", "s2")) return;
    Buttons::turnType = Turn::none;
}

bool turn_spline::Arm(SplineComputer* spline, int point, const char* splineField, const char* indexField) {
    const std::string who = rr::PathOf(gameObject()) + ": turn_spline ";
    if (!spline) {
        Debug::LogError(who + "has no " + splineField);
        return false;
    }
    const std::string where = std::string(indexField) + " = " + std::to_string(point) + " on " + splineField + " '" +
                              rr::PathOf(spline->gameObject()) + "'";
    if (point < 0 || point >= spline->pointCount()) {
        Debug::LogError(who + where + " is not a control point (it has " + std::to_string(spline->pointCount()) + ")");
        return false;
    }
    JunctionControl* j = spline->Junction(point);
    if (!j) {
        Debug::LogError(who + where + " carries no JunctionControl");
        return false;
    }
    j->junction = true;
    return true;
}

RR_REFLECT(turn_spline) {
    rr::Type<turn_spline>("turn_spline")
        .base<Behaviour>()
        .field("spline1", &turn_spline::spline1)
        .field("spline2", &turn_spline::spline2)
        .field("s1", &turn_spline::s1)
        .field("s2", &turn_spline::s2)
        .field("turnType", &turn_spline::turnType);
}
