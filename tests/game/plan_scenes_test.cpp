// Level plans as scenes: a scene name with no scene file loads as the expansion of the plan that
// declares it, through the scene manager and --check alike; a broken plan fails the load naming
// the plan file and the pointer in the plan; a scene file of the same name still wins; and two
// plans may not claim one scene.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/carried_state_guard.h"
#include "engine/core/game_object.h"
#include "engine/scene/path_resolver.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"
#include "engine/world/world.h"
#include "game/plan/level_plans.h"
#include "platform/splines/track_placement.h"

namespace {
namespace fs = std::filesystem;

const char* const kPlan = R"({
  "scene": "Railway Track7", "title": "Seven", "description": "A plan for the tests.", "theme": "green",
  "main": {"track": [{"straight": 400}], "junction": {"at": 250, "leadsOn": "left",
    "left": {"track": [{"straight": 500}], "station": {"at": 300}},
    "right": {"track": [{"curve": 30, "radius": 300, "side": "right"}]}}}
})";

void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

// An assets folder of its own: the game's prefabs, materials and themes, a start-up and a menu
// scene, and level 7 as a plan.
class PlanScenesTest : public ::testing::Test {
protected:
    void SetUp() override {
        rr::InstallTrackPlacement();
        const fs::path shipped = rr::AssetDir();
        dir = fs::temp_directory_path() / ("rr_plan_scenes_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const char* shared : {"prefabs", "materials", "themes"})
            fs::create_directory_symlink(shipped / shared, dir / shared);
        Write(dir / "build.json", R"({"scenes": ["Startup", "Menu", "Railway Track7"]})");
        Write(dir / "scenes" / "Startup.json", R"({"objects": []})");
        Write(dir / "scenes" / "Menu.json", R"({"objects": []})");
        Write(dir / "levels" / "07.json", kPlan);
        rr::SetAssetDir(dir.string());
        std::string err;
        ASSERT_TRUE(SceneManager::LoadBuildList(err)) << err;
    }
    void TearDown() override {
        rr::SetAssetDir("");
        fs::remove_all(dir);
    }
    bool Exists(const std::string& path) {
        std::string err;
        return rr::ResolvePath(path, nullptr, nullptr, err) != nullptr;
    }

    rrtest::CarriedStateGuard carried;  // before the world: reset before it is built and after it is gone
    World world;
    fs::path dir;
};

TEST_F(PlanScenesTest, ASceneWithoutAFileLoadsFromThePlanThatDeclaresIt) {
    std::string err;
    ASSERT_TRUE(SceneManager::LoadNow("Railway Track7", err)) << err;
    EXPECT_EQ(SceneManager::activeSceneName(), "Railway Track7");
    for (const char* path : {"/Track/Main", "/Track/L1", "/Track/R1", "/Track/Junction1/Sign", "/Track/Station",
                             "/Trains/Siding", "/Canvas/Junction"})
        EXPECT_TRUE(Exists(path)) << path;
    World::Get().UnloadCurrentScene();
    std::vector<std::string> errors;
    EXPECT_TRUE(rr::CheckAllScenes(errors)) << (errors.empty() ? "" : errors.front());
}

TEST_F(PlanScenesTest, ABrokenPlanFailsTheLoadNamingThePlanFileAndPointer) {
    std::string plan = kPlan;
    plan.replace(plan.find("\"at\": 250"), 9, "\"at\": 900");
    Write(dir / "levels" / "07.json", plan);
    const std::string where = (dir / "levels" / "07.json").string() + ": /main/junction/at: ";
    std::string err;
    EXPECT_FALSE(SceneManager::LoadNow("Railway Track7", err));
    EXPECT_NE(err.find(where + "900 is beyond the end of the line"), std::string::npos) << err;
    std::vector<std::string> errors;
    EXPECT_FALSE(rr::CheckAllScenes(errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind(where, 0), 0u) << errors[0];

    // A plan that is not even JSON is named too: it may be the one that was meant.
    Write(dir / "levels" / "07.json", "{\"scene\": ");
    EXPECT_FALSE(SceneManager::LoadNow("Railway Track7", err));
    EXPECT_NE(err.find("07.json: not valid JSON"), std::string::npos) << err;
}

TEST_F(PlanScenesTest, ASceneFileOfTheSameNameWins) {
    Write(dir / "scenes" / "Railway Track7.json", R"({"objects": [{"name": "Handmade"}]})");
    std::string err;
    ASSERT_TRUE(SceneManager::LoadNow("Railway Track7", err)) << err;
    EXPECT_TRUE(Exists("/Handmade"));
    EXPECT_FALSE(Exists("/Track"));
}

TEST_F(PlanScenesTest, TwoPlansMayNotClaimOneScene) {
    Write(dir / "levels" / "08.json", kPlan);
    std::vector<std::string> errors;
    EXPECT_EQ(plan::FindLevelPlan("Railway Track7", errors), "");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("08.json: /scene: 'Railway Track7' is declared by"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("07.json as well"), std::string::npos) << errors[0];
    std::string err;
    EXPECT_FALSE(SceneManager::LoadNow("Railway Track7", err));
}

// The errors of an expansion that does not load (here the HUD prefab has lost what the level sets
// on it) name the plan as expanded, with the pointer in the expansion.
TEST_F(PlanScenesTest, ErrorsInTheExpansionNameTheExpandedPlan) {
    fs::remove(dir / "prefabs");
    fs::create_directories(dir / "prefabs");
    for (auto& e : fs::directory_iterator(fs::path(RR_SOURCE_DIR) / "assets" / "prefabs"))
        fs::copy_file(e.path(), dir / "prefabs" / e.path().filename());
    Write(dir / "prefabs" / "Hud.json", R"({"name": "Canvas"})");
    std::string err;
    EXPECT_FALSE(SceneManager::LoadNow("Railway Track7", err));
    EXPECT_NE(err.find(plan::ExpandedLabel((dir / "levels" / "07.json").string()) +
                       ": /objects/4/fields/TrainInputController: 'Canvas' has no TrainInputController"),
              std::string::npos)
        << err;
}
}  // namespace
