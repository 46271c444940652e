// --check: every scene of the build list and every prefab loads and passes its components' checks,
// or the errors are listed.
#include <gtest/gtest.h>

#include "app_runner.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"

namespace {
using namespace apptest;

// Runs the program's --check mode in-process and looks at its exit status and at what it wrote to
// stderr. The first test leaves the asset folder as it is, while the others write small broken or
// valid asset trees into the scratch folder and point the program there with rr::SetAssetDir
// before the run. That setting is process-wide and outlives a run, so TearDown resets it before
// the base class deletes the folder it names, even when an ASSERT has ended the test early.
class CheckTest : public AppTest {
protected:
    void TearDown() override {
        rr::SetAssetDir("");
        AppTest::TearDown();
    }
};

TEST_F(CheckTest, TheGamesAssetsPass) {
    Result r = RunInProcess({"--check"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    std::string err;
    // The expected scene count comes from the build list itself, so adding a scene needs no edit
    // here.
    ASSERT_TRUE(SceneManager::LoadBuildList(err)) << err;
    const std::string scenes = std::to_string(SceneManager::buildList().size()) + " scenes";
    EXPECT_NE(r.out.find(scenes), std::string::npos) << r.out;
}

TEST_F(CheckTest, BrokenAssetsFailWithEveryError) {
    fs::path assets = dir / "assets";
    // "Missing" has no scene file below, so the list itself yields the error that names
    // Missing.json.
    WriteFile(assets / "build.json", R"({"scenes": ["Startup", "Menu", "Missing"]})");
    WriteFile(assets / "scenes" / "Startup.json",
              R"({"objects": [{"name": "Boot", "components": [{"type": "PlaceholderBoot", "delay": "soon"}]}]})");
    WriteFile(assets / "scenes" / "Menu.json", R"({"objects": [{"name": "M", "components": [{"type": "Nope"}]}]})");
    // No scene uses this prefab, so its error shows that prefabs are checked on their own too.
    WriteFile(assets / "prefabs" / "Knob.json",
              R"({"name": "Knob", "components": [{"type": "PlaceholderPad", "color": 1}]})");
    rr::SetAssetDir(assets.string());
    Result r = RunInProcess({"--check"});
    EXPECT_EQ(r.status, 1);
    // One run has to report all of these, so the check must carry on after the first broken file.
    for (const char* part :
         {"Startup.json", "/objects/0/components/0/delay", "Menu.json", "Nope", "Missing.json", "Knob", "color"})
        EXPECT_NE(r.err.find(part), std::string::npos) << part << "\n" << r.err;

    // Fixed, the same folder passes.
    WriteFile(assets / "build.json", R"({"scenes": ["Startup", "Menu"]})");
    WriteFile(assets / "scenes" / "Startup.json",
              R"({"objects": [{"name": "Boot", "components": [{"type": "PlaceholderBoot"}]}]})");
    WriteFile(assets / "scenes" / "Menu.json", R"({"objects": []})");
    WriteFile(assets / "prefabs" / "Knob.json", R"({"name": "Knob", "components": [{"type": "PlaceholderPad"}]})");
    rr::SetAssetDir(assets.string());
    Result fixed = RunInProcess({"--check"});
    EXPECT_EQ(fixed.status, 0) << fixed.err;

    // The scenes and prefabs are still the valid ones, so the failure can come just from the
    // absent list.
    fs::remove(assets / "build.json");
    Result noList = RunInProcess({"--check"});
    EXPECT_EQ(noList.status, 1);
    EXPECT_NE(noList.err.find("build.json"), std::string::npos) << noList.err;
}

TEST_F(CheckTest, ComponentChecksFailTheRunNamingFileAndPointer) {
    fs::path assets = dir / "assets";
    WriteFile(assets / "build.json", R"({"scenes": ["Startup", "Menu", "Level"]})");
    WriteFile(assets / "scenes" / "Startup.json", R"({"objects": []})");
    WriteFile(assets / "scenes" / "Menu.json", R"({"objects": []})");
    // A turn trigger naming a point past its spline's end, and a station zone in a level with no HUD.
    WriteFile(assets / "scenes" / "Level.json", R"({"objects": [
        {"name": "Main", "components": [{"type": "SplineComputer"}],
         "children": [{"name": "P0", "components": [{"type": "JunctionControl"}]}, {"name": "P1"}]},
        {"name": "Turn", "components": [{"type": "turn_spline", "spline1": "/Main", "s1": 2, "spline2": "/Main"}]},
        {"prefab": "Zone", "name": "Station"}]})");
    // On its own the zone prefab cannot know its scene, so it passes; in the level it does not.
    WriteFile(assets / "prefabs" / "Zone.json", R"({"name": "Zone", "components": [{"type": "ParkingPoint"}]})");
    // A prefab that sets what the game counts while it runs.
    WriteFile(assets / "prefabs" / "Flash.json", R"({"name": "Flash", "components": [{"type": "Image"},
        {"type": "ParkingFiller", "parking": "/", "coolingDown": true}]})");
    rr::SetAssetDir(assets.string());
    Result r = RunInProcess({"--check"});
    EXPECT_EQ(r.status, 1);
    // Messages begin with the file's full path, so the expected texts are built from the same
    // path.
    const std::string level = (assets / "scenes" / "Level.json").string();
    // Main has the points P0 and P1, numbered 0 and 1, so s1 = 2 is one too far. Station is the
    // level's third object, hence /objects/2. The total of 3 also proves that Zone.json adds no
    // error when checked alone.
    for (const std::string& part :
         {level + ": /objects/1/components/0: turn_spline: s1 = 2 on spline1 '/Main' is not a control point",
          (assets / "prefabs" / "Zone.json").string() + ": /components/0 (in the prefab used at " + level +
              ": /objects/2): ParkingPoint: the scene has no active GameHudController",
          (assets / "prefabs" / "Flash.json").string() + ": /components/1/coolingDown: ParkingFiller.coolingDown",
          std::string("--check found 3 errors")})
        EXPECT_NE(r.err.find(part), std::string::npos) << part << "\n" << r.err;
}
}  // namespace
