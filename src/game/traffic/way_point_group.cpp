/*
 * Replaces a stored route with the object's direct children, in their order.
 */
#include "game/traffic/way_point_group.h"

#include <string>

#include "engine/reflect/reflect.h"

RR_REFLECT(WayPointGroup) {
    rr::Type<WayPointGroup>("WayPointGroup").base<Behaviour>().field("waypoints", &WayPointGroup::waypoints);
}

void WayPointGroup::RebuildFromChildren() {
    waypoints.clear();
    Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) {
        Transform* c = t->GetChild(i);
        // Names count from 1 but indices from 0: "point_1" is waypoints[0].
        c->gameObject()->name = "point_" + std::to_string(i + 1);
        waypoints.push_back(c);
    }
}
