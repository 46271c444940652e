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
    Vec2 lo{0, 0};  ///< the corner of least x and z
    Vec2 hi{0, 0};  ///< the corner of most x and z
};

/// How far a tree reaches out from where it stands at scale 1, metres.
constexpr float kTreeReach = 3;
/// How far a hill reaches out at scale 1 (its mound's radius with the ripple), metres.
constexpr float kHillReach = 34;
/// The room a piece keeps from a line beyond its reach: the ballast and a walkway, metres.
constexpr float kLineRoom = 7;

/// The scenery objects (children of /Scenery after the ground), in the order trees, hills,
/// groves: "Tree1"…, "Hill1"…, "RoundTree1"…. `lines` holds every line, `covered` every
/// rectangle that track-side things cover.
rr::json ScatterScenery(const std::vector<LinePath>& paths, const ClearanceMap& lines, const ClearanceMap& covered,
                        const GroundArea& ground, const Theme& theme, uint64_t seed, float density);
}  // namespace plan
