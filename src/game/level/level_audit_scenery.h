#pragma once
// The scenery's clearances (see level_audit.h and level_audit_scenery.cpp).
#include "game/level/level_audit.h"

namespace level_audit {
/// Every scenery mesh clear of every line and of every trigger volume.
void CheckScenery(const Level& level);
}  // namespace level_audit
