#pragma once
// The junction rules of the level audit (see level_audit.h and level_audit_junctions.cpp).
#include <vector>

#include "game/junction/turn.h"
#include "game/level/level_audit.h"

class Indicator;
class SplineComputer;

namespace level_audit {
/// A branch of a junction: the control point a turn_spline arms for its turn.
struct Branch {
    Turn turn = Turn::none;          ///< the trigger's turn
    SplineComputer* line = nullptr;  ///< the line the junction is on
    int point = 0;                   ///< the control point armed, whose connection is the branch
};

/// A junction as the rules found it: the indicator that opens the choice and the branches armed
/// by the triggers after it.
struct Junction {
    Indicator* indicator = nullptr;  ///< the panel's volume before the junction
    std::vector<Branch> branches;    ///< one per trigger, in file order
};

/// Every junction point armed by one trigger that agrees with its connection, both triggers of a
/// junction between its indicator and its first point, one arrow shown; returns the junctions found.
std::vector<Junction> CheckJunctions(const Level& level);
}  // namespace level_audit
