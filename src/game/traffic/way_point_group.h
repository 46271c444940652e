#pragma once
// A fixed route for scenery traffic: an ordered list of points, usually the group's own children.
#include <vector>

#include "engine/core/component.h"

/// An ordered list of waypoints.
class WayPointGroup : public Behaviour {
public:
    std::vector<Ref<Transform>> waypoints;  ///< the route in travel order; used as stored

    /// Level tools: rebuilds `waypoints` from the children in child order and names them
    /// "point_1", "point_2", … The game itself never calls it.
    void RebuildFromChildren();
};
