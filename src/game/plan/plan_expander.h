#pragma once
// From a level plan to the scene data of a hand-written level: the sun and sky of the theme, the
// ground and scattered scenery, the track (every line a spline, junctions wired as the level
// patterns have them, signs, turn triggers, buffer stops, the station, signals, coins and set
// dressing, placed with "at" records), the roster of trains on its siding and the driving HUD.
//
// Names are the hand-written levels' own: the lines are /Track/Main, then L1 and R1 for the first
// junction, L2 and R2 for the junction on the branch that leads on, and so on; /Track/JunctionN
// holds Sign, TurnLeft and TurnRight; every line ends at /Track/NAMEEnd; coin runs are
// /Track/CoinsN, except the run a junction's sign hides (the first past the junction on the line
// that runs on to a buffer stop), which is /Track/NAMECoins.
#include <string>
#include <vector>

#include "engine/reflect/load_context.h"
#include "game/plan/level_plan.h"

namespace plan {
/// Scene data of a sound plan; false with messages when its theme or a prefab it needs is
/// missing or broken.
bool ExpandPlan(const LevelPlan& plan, rr::json& scene, std::vector<std::string>& errors);
}  // namespace plan
