/*
 * Lets a trigger volume act on the pending turn: on a match it closes the choice, sets the
 * junction flag on one control point of each of two splines and clears the pending turn. The
 * registered validator reports points that do not exist or carry no record for the trigger to
 * write to.
 */
#include "game/junction/turn_spline.h"

#include "engine/core/game_object.h"
#include "engine/reflect/reflect.h"
#include "game/junction/switch_controll_button_handler.h"
#include "platform/splines/junction_control.h"

namespace {
// Each named point is a control point of its spline that carries a junction record to arm.
void CheckPoint(const Ref<SplineComputer>& spline, int point, const char* splineField, const char* indexField,
                rr::Validation& v) {
    if (!v.Require(spline, splineField)) return;
    const std::string where = std::string(indexField) + " = " + std::to_string(point) + " on " + splineField + " '" +
                              rr::PathOf(spline->gameObject()) + "'";
    const int count = spline->pointCount();
    // The range is tested first, so Junction is asked only about existing points: with 4 points, 0
    // to 3 pass and 4 is reported.
    if (point < 0 || point >= count)
        v.Error(where + " is not a control point (it has " + std::to_string(count) + ")");
    else if (!spline->Junction(point))
        v.Error(where + " carries no JunctionControl");
}

void CheckTurnSpline(const turn_spline& c, rr::Validation& v) {
    CheckPoint(c.spline1, c.s1, "spline1", "s1", v);
    CheckPoint(c.spline2, c.s2, "spline2", "s2", v);
}
}  // namespace

void turn_spline::OnTriggerEnter(Collider*) {
    using Buttons = SwitchControllButtonHandler;
    if (turnType != Buttons::turnType) return;  // the choice stays pending for a later trigger
    Buttons::canSwitch = false;
    spline1->Junction(s1)->junction = true;
    spline2->Junction(s2)->junction = true;
    // After a left trigger fires, a right trigger entered next no longer matches, but one set to
    // `none` does.
    Buttons::turnType = Turn::none;
}

RR_REFLECT(turn_spline) {
    rr::Type<turn_spline>("turn_spline")
        .base<Behaviour>()
        .field("spline1", &turn_spline::spline1)
        .field("spline2", &turn_spline::spline2)
        .field("s1", &turn_spline::s1)
        .field("s2", &turn_spline::s2)
        .field("turnType", &turn_spline::turnType)
        .validate(CheckTurnSpline);
}
