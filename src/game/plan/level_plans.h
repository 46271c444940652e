#pragma once
// The level plans of the assets folder (levels/NN.json) as scenes: a scene name with no scene
// file but a plan that declares it ("scene": "Railway Track1") loads as the plan's expansion. The
// scene loader asks through its scene source hook, which linking the game installs; --check, the
// dump and the game all see the expanded scene.
//
// Messages about a plan name the plan file and the JSON pointer in the plan; messages about the
// expanded scene name "PLAN (expanded)" and the pointer in the expansion (railrun --expand shows it).
#include <string>
#include <vector>

#include "engine/reflect/load_context.h"

namespace plan {
/// Every plan file of the levels folder, sorted.
std::vector<std::string> LevelPlanFiles();
/// The plan file that declares scene `name`, or empty. Plans that cannot be read and two plans of
/// one scene go to `errors`.
std::string FindLevelPlan(const std::string& name, std::vector<std::string>& errors);
/// Reads, checks and expands a plan file; false with messages.
bool ExpandLevelPlanFile(const std::string& file, rr::json& scene, std::vector<std::string>& errors);
/// The scene source hook: the expansion of the plan that declares `name` (see SceneSourceHook).
bool LevelPlanScene(const std::string& name, rr::json& scene, std::string& label, std::vector<std::string>& errors);
/// The label of an expanded plan in messages.
std::string ExpandedLabel(const std::string& file);
/// Points the scene loader's source hook at the level plans (done as the program starts; again
/// after a test set another hook).
void InstallLevelPlans();
}  // namespace plan
