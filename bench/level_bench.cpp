// Level 1 headless: building the scene, and one frame of it with the train under way.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "engine/prefs/player_prefs.h"
#include "engine/scene/path_resolver.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/slider.h"
#include "engine/world/world.h"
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
}  // namespace

BENCHMARK_MAIN();
