#include "game/junction/junction_rule.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/reflect/reflect.h"
#include "platform/splines/junction_control.h"

void JunctionRule::OnEnable() {
    if (!follower) follower = GetComponent<SplineFollower>();
    SplineFollower* f = follower.get();
    if (!f) {
        Debug::LogError(rr::PathOf(gameObject()) + ": JunctionRule has no SplineFollower to steer");
        return;
    }
    f->onNode.Add(this, &JunctionRule::OnNode);
    listening_ = f;
}

void JunctionRule::OnDisable() {
    if (SplineFollower* f = listening_.get()) f->onNode.Remove(this, &JunctionRule::OnNode);
    listening_ = nullptr;
}

void JunctionRule::OnNode(SplineFollower* f, int point) {
    SplineComputer* s = f->spline.get();
    if (!s) return;
    const JunctionControl* j = s->Junction(point);
    if (j && !j->junction) return;  // an unarmed junction: stay on the line
    // Armed junction or plain continuation. The follower would take a plain continuation by itself
    // as well; saying so here is the same single decision, so the follower never switches twice.
    // A point without connections simply keeps it where it is.
    f->SwitchAny();
}

RR_REFLECT(JunctionRule) {
    rr::Type<JunctionRule>("JunctionRule").base<Behaviour>().field("follower", &JunctionRule::follower);
}
