// Level 1 headless: building the scene, and one frame of it with the train under way; and the
// largest level plan: expanding it into scene data, and expanding and building it as a level load does.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/prefs/player_prefs.h"
#include "engine/scene/path_resolver.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/slider.h"
#include "engine/world/world.h"
#include "game/plan/level_plans.h"
#include "platform/splines/track_placement.h"

namespace {
constexpr const char* kLevel = "Railway Track1";

bool LoadLevel(benchmark::State& state) {
    std::string error;
    if (!SceneManager::LoadBuildList(error) || !SceneManager::LoadNow(kLevel, error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    return true;
}

void BM_LevelBuild(benchmark::State& state) {
    World world;
    SceneManager::Install();
    rr::InstallTrackPlacement();
    PlayerPrefs::Close();
    for (auto _ : state)
        if (!LoadLevel(state)) return;
}
BENCHMARK(BM_LevelBuild)->Unit(benchmark::kMillisecond);

void BM_LevelFrame(benchmark::State& state) {
    World world;
    SceneManager::Install();
    rr::InstallTrackPlacement();
    PlayerPrefs::Close();
    if (!LoadLevel(state)) return;
    world.RunFrames(2);
    std::string error;
    GameObject* throttle = rr::FindByPathOrName("/Canvas/Controlls/Throttle", error);
    Slider* slider = throttle ? throttle->GetComponent<Slider>() : nullptr;
    if (!slider) {
        state.SkipWithError(("no throttle: " + error).c_str());
        return;
    }
    slider->SetValue(8);
    world.RunSeconds(3);  // under way, past the recorded start
    for (auto _ : state) world.Frame(1.0 / 60.0);
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

// The plan whose expansion is the largest scene, and that scene's name.
bool LargestPlan(benchmark::State& state, std::string& file, std::string& scene) {
    size_t largest = 0;
    for (const std::string& f : plan::LevelPlanFiles()) {
        rr::json j;
        std::vector<std::string> errors;
        if (!plan::ExpandLevelPlanFile(f, j, errors)) {
            state.SkipWithError((errors.empty() ? f : errors.front()).c_str());
            return false;
        }
        const size_t size = j.dump().size();
        if (size > largest) {
            largest = size;
            file = f;
            scene = j["name"].get<std::string>();
        }
    }
    if (file.empty()) state.SkipWithError("no level plans");
    return !file.empty();
}

void BM_PlanExpand(benchmark::State& state) {
    std::string file, scene;
    if (!LargestPlan(state, file, scene)) return;
    state.SetLabel(scene);
    for (auto _ : state) {
        rr::json j;
        std::vector<std::string> errors;
        plan::ExpandLevelPlanFile(file, j, errors);
        benchmark::DoNotOptimize(j);
    }
}
BENCHMARK(BM_PlanExpand)->Unit(benchmark::kMillisecond);

// What a level load does from the scene's name: find its plan, expand it and build the scene.
void BM_PlanBuild(benchmark::State& state) {
    World world;
    SceneManager::Install();
    rr::InstallTrackPlacement();
    PlayerPrefs::Close();
    std::string file, scene, error;
    if (!LargestPlan(state, file, scene)) return;
    state.SetLabel(scene);
    if (!SceneManager::LoadBuildList(error)) return state.SkipWithError(error.c_str());
    for (auto _ : state)
        if (!SceneManager::LoadNow(scene, error)) return state.SkipWithError(error.c_str());
}
BENCHMARK(BM_PlanBuild)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
