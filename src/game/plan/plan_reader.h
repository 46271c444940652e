#pragma once
// Reading a level plan: every key, value and distance is checked here, so the expander can take
// the plan as sound. A message names the plan file and the JSON pointer of the value.
#include <string>
#include <vector>

#include "engine/reflect/load_context.h"
#include "game/art/scenery.h"
#include "game/plan/level_plan.h"

namespace plan {
/// Reads a parsed plan; false with the messages in `errors` when anything is wrong with it.
bool ReadLevelPlan(const rr::json& j, const std::string& file, LevelPlan& out, std::vector<std::string>& errors);

/// The longest a line may be, metres.
constexpr float kMaxLineLength = 20000;
/// The shortest radius of a curve, metres.
constexpr float kMinRadius = 50;
/// How far a line must run on past its second branch point before its buffer stop, metres.
constexpr float kRunOn = 20;
/// Half the station platform's length: the platform stands this far either side of its place.
constexpr float kHalfPlatform = art::kPlatformLength / 2;
/// The length of a coin run (the CoinRow prefab), metres.
constexpr float kCoinRun = 20;
}  // namespace plan
