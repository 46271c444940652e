#pragma once
// The scenery of a level: hills far from the line, single trees beside it and groves of a few
// trees, drawn from the theme's prefab lists and scattered from the plan's seed, so the same plan
// always gives the same scenery. Each piece keeps clear of every line by a margin and of every
// rectangle the map holds, and stays on the ground.
#include <cstdint>
#include <vector>

#include "engine/reflect/load_context.h"
#include "game/plan/clearance.h"
#include "game/plan/line_path.h"
#include "game/plan/theme.h"

namespace plan {
/// The ground's rectangle (x, z), upright.
struct GroundArea {
    Vec2 lo{0, 0}, hi{0, 0};
};

/// How far a piece reaches out from where it stands at scale 1, metres, and how much room it
/// keeps from a line beyond that (a tree clears the ballast and a walkway).
constexpr float kTreeReach = 3;
constexpr float kHillReach = 34;
constexpr float kLineRoom = 7;

/// The scenery objects (children of /Scenery after the ground), in the order trees, hills,
/// groves: "Tree1"…, "Hill1"…, "RoundTree1"…. `lines` holds every line, `covered` every
/// rectangle that track-side things cover.
rr::json ScatterScenery(const std::vector<LinePath>& paths, const ClearanceMap& lines, const ClearanceMap& covered,
                        const GroundArea& ground, const Theme& theme, uint64_t seed, float density);
}  // namespace plan
