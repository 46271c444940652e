#pragma once
// Steers scenery traffic from waypoint to waypoint at a constant speed. A route that does not loop
// fires OnFinalPosition at its end and then stands still until level data restarts it with
// reset_train followed by change_pos.
#include <vector>

#include "engine/core/component.h"
#include "engine/reflect/binding.h"

class WayPointGroup;

/// Moves its object along a waypoint route.
class WaypointController : public Behaviour {
public:
    Ref<WayPointGroup> pointGroup;             ///< the route to follow
    Ref<Transform> targetWaypoint;             ///< the point being driven to
    int targetWaypointIndex = 0;               ///< index of the current target in the route
    float minDistance = 0.1f;                  ///< arrival radius, world units
    int lastWaypointIndex = 0;                 ///< index of the route's last point, taken on enable
    float movementSpeed = 5;                   ///< world units per second of scaled time
    float rotationSpeed = 2;                   ///< turn rate setting; the heading is never changed
    bool isloop = false;                       ///< starts over at point 0 after the last point
    std::vector<rr::Binding> OnFinalPosition;  ///< fired when a route that does not loop is done

    /// Takes the last index and the current target from the route.
    void OnEnable() override;
    /// One straight-line step towards the target.
    void Update() override;

    /// Picks the target after an index change; wraps a looping route, finishes the others.
    void UpdateTargetWaypoint();
    /// Moves on to the next point when `currentDistance` is within the arrival radius.
    void CheckDistanceToWaypoint(float currentDistance);
    /// Takes the point at the current index as the target.
    void change_pos();
    /// Puts the index back to point 0, leaving the current target alone.
    void reset_train();

private:
    Transform* PointAt(int index) const;
    int PointCount() const;
};
