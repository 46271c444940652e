#pragma once
// The rules of the ways through the track, the station and the dead ends (see level_audit.h and
// level_audit_ways.cpp).
#include <vector>

#include "game/level/level_audit.h"
#include "game/level/level_audit_junctions.h"

namespace level_audit {
/// One way from the start to the station, dead ends on every other, the station's fit and
/// approach, and the indicators of the junctions on the way showing the branch it takes.
void CheckWays(const Level& level, const std::vector<Junction>& junctions);
}  // namespace level_audit
