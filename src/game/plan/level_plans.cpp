/*
 * Lets the scene loader find a level by its scene name when the level is written as a plan. A
 * lookup enters at LevelPlanScene, which searches the levels folder for the plan declaring the
 * name, then reads, checks and expands it into scene JSON. The first step that fails ends the
 * lookup. The hook is set by the initialiser of a namespace constant, so no caller has to do it.
 */
#include "game/plan/level_plans.h"

#include <algorithm>
#include <filesystem>

#include "engine/scene/scene_loader.h"
#include "game/plan/plan_expander.h"
#include "game/plan/plan_reader.h"

namespace plan {
namespace {
using rr::json;

// Linking the game makes its levels loadable by name, as the classes register themselves.
const bool kInstalled = (InstallLevelPlans(), true);
}  // namespace

std::vector<std::string> LevelPlanFiles() {
    std::vector<std::string> files;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (auto& e : std::filesystem::directory_iterator(rr::AssetDir() + "/levels", ec))
        if (e.path().extension() == ".json") files.push_back(e.path().string());
    // Directory order is unspecified; sorting makes the search and its messages repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

// An empty result with no new message means that the plans could be read and none declares the
// name.
std::string FindLevelPlan(const std::string& name, std::vector<std::string>& errors) {
    std::string found;
    std::vector<std::string> unreadable;
    for (const std::string& file : LevelPlanFiles()) {
        json j;
        std::string error;
        if (!rr::ReadJsonFile(file, j, error)) {
            unreadable.push_back(error);
            continue;
        }
        if (!j.is_object() || !j.contains("scene") || !j["scene"].is_string() || j["scene"].get<std::string>() != name)
            continue;
        if (!found.empty()) {
            errors.push_back(file + ": /scene: '" + name + "' is declared by " + found + " as well");
            return "";
        }
        found = file;
    }
    // A plan that cannot be read may be the one asked for.
    if (found.empty())
        for (auto& e : unreadable) errors.push_back(e);
    return found;
}

std::string ExpandedLabel(const std::string& file) { return file + " (expanded)"; }

bool ExpandLevelPlanFile(const std::string& file, json& scene, std::vector<std::string>& errors) {
    json j;
    std::string error;
    if (!rr::ReadJsonFile(file, j, error)) {
        errors.push_back(error);
        return false;
    }
    LevelPlan plan;
    if (!ReadLevelPlan(j, file, plan, errors)) return false;
    return ExpandPlan(plan, scene, errors);
}

bool LevelPlanScene(const std::string& name, json& scene, std::string& label, std::vector<std::string>& errors) {
    const std::string file = FindLevelPlan(name, errors);
    if (file.empty()) return false;
    if (!ExpandLevelPlanFile(file, scene, errors)) return false;
    // Set last, so a failed lookup leaves the caller's label alone.
    label = ExpandedLabel(file);
    return true;
}

void InstallLevelPlans() {
    (void)kInstalled;
    rr::SetSceneSourceHook(&LevelPlanScene);
}
}  // namespace plan
