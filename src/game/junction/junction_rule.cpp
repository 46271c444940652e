#include "game/junction/junction_rule.h"

#include "engine/core/game_object.h"
#include "engine/reflect/reflect.h"
#include "platform/splines/junction_control.h"

namespace {
// A rule steers a follower: the one it names, or the one on its own object.
void CheckJunctionRule(const JunctionRule& c, rr::Validation& v) {
    if (!c.follower && !c.GetComponent<SplineFollower>())
        v.Error("follower is not set and '" + rr::PathOf(c.gameObject()) + "' has no SplineFollower to steer");
}
}  // namespace

void JunctionRule::OnEnable() {
    if (!follower) follower = GetComponent<SplineFollower>();
    follower->onNode.Add(this, &JunctionRule::OnNode);
    listening_ = follower;
}

void JunctionRule::OnDisable() {
    if (SplineFollower* f = listening_.get()) f->onNode.Remove(this, &JunctionRule::OnNode);
    listening_ = nullptr;
}

void JunctionRule::OnNode(SplineFollower* f, int point) {
    // A follower reports only the points of the spline it stands on.
    const JunctionControl* j = f->spline->Junction(point);
    if (j && !j->junction) return;  // an unarmed junction: stay on the line
    // Armed junction or plain continuation. The follower would take a plain continuation by itself
    // as well; saying so here is the same single decision, so the follower never switches twice.
    // A point without connections simply keeps it where it is.
    f->SwitchAny();
}

RR_REFLECT(JunctionRule) {
    rr::Type<JunctionRule>("JunctionRule")
        .base<Behaviour>()
        .field("follower", &JunctionRule::follower)
        .validate(CheckJunctionRule);
}
