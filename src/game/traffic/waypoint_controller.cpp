/*
 * Moves an object in straight lines through a group's points. Update measures the distance to the
 * target, and on arrival raises the index and has UpdateTargetWaypoint choose the next point,
 * wrap, or fire OnFinalPosition. Index and target are separate state: changing the index alone
 * does not redirect the object until the target is fetched again.
 */
#include "game/traffic/waypoint_controller.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/reflect/reflect.h"
#include "game/traffic/way_point_group.h"

RR_REFLECT(WaypointController) {
    rr::Type<WaypointController>("WaypointController")
        .base<Behaviour>()
        .field("pointGroup", &WaypointController::pointGroup)
        .field("targetWaypoint", &WaypointController::targetWaypoint)
        .field("targetWaypointIndex", &WaypointController::targetWaypointIndex)
        .field("minDistance", &WaypointController::minDistance)
        .field("lastWaypointIndex", &WaypointController::lastWaypointIndex)
        .field("movementSpeed", &WaypointController::movementSpeed)
        .field("rotationSpeed", &WaypointController::rotationSpeed)
        .field("isloop", &WaypointController::isloop)
        .field("OnFinalPosition", &WaypointController::OnFinalPosition)
        .method("UpdateTargetWaypoint", &WaypointController::UpdateTargetWaypoint)
        .method("CheckDistanceToWaypoint", &WaypointController::CheckDistanceToWaypoint)
        .method("change_pos", &WaypointController::change_pos)
        .method("reset_train", &WaypointController::reset_train);
}

int WaypointController::PointCount() const {
    WayPointGroup* g = pointGroup.get();
    return g ? static_cast<int>(g->waypoints.size()) : 0;
}

Transform* WaypointController::PointAt(int index) const {
    WayPointGroup* g = pointGroup.get();
    if (!g || index < 0 || index >= static_cast<int>(g->waypoints.size())) return nullptr;
    return g->waypoints[static_cast<size_t>(index)].get();
}

void WaypointController::OnEnable() {
    // Four points give 3, an empty or missing group -1. The value is not refreshed when the group
    // changes later.
    lastWaypointIndex = PointCount() - 1;
    // An empty route or an index outside it is a level-data error; the target is then left alone.
    if (Transform* t = PointAt(targetWaypointIndex)) targetWaypoint = t;
}

void WaypointController::Update() {
    // After a finished route of 4 points the index stays at 4, so this return also keeps
    // OnFinalPosition from firing again every frame.
    if (targetWaypointIndex >= PointCount()) return;  // route finished
    // At speed 5 and a 0.02 s frame the step is 0.1 units.
    const float step = movementSpeed * Time::deltaTime;
    Transform* self = transform();
    Transform* target = targetWaypoint.get();
    if (!target) return;
    // Arrival is judged on where the object stands before this frame's move.
    const float distance = glm::length(target->position() - self->position());
    if (distance <= minDistance) {
        ++targetWaypointIndex;
        UpdateTargetWaypoint();
        // Read again because the call may have changed it. At the end of a route it normally still
        // holds the last point, so this frame closes in on that.
        target = targetWaypoint.get();
        if (!target) return;
    }
    self->SetPosition(rr::MoveTowards(self->position(), target->position(), step));
}

void WaypointController::UpdateTargetWaypoint() {
    // With 4 points, passing the last makes the index 4: a loop returns to 0, while a single run
    // keeps 4 and fires the actions below. The wrap must come before that end test, or loops would
    // finish too.
    if (targetWaypointIndex > lastWaypointIndex && isloop) targetWaypointIndex = 0;
    if (targetWaypointIndex >= PointCount()) {
        rr::InvokeAll(OnFinalPosition);
        return;
    }
    if (Transform* t = PointAt(targetWaypointIndex)) targetWaypoint = t;
}

// Applies Update's arrival rule to a distance the caller supplies, without moving; each call
// within the radius advances one point.
void WaypointController::CheckDistanceToWaypoint(float currentDistance) {
    if (currentDistance <= minDistance) {
        ++targetWaypointIndex;
        UpdateTargetWaypoint();
    }
}

// An index outside the route leaves the old target in place.
void WaypointController::change_pos() {
    if (Transform* t = PointAt(targetWaypointIndex)) targetWaypoint = t;
    Debug::Log("11");
}

// Follow with change_pos before the next Update. Otherwise an object resting at the last point is
// still within reach of its old target, so the index goes from 0 to 1 and point 0 is skipped.
void WaypointController::reset_train() { targetWaypointIndex = 0; }
