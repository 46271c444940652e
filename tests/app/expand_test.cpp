// --expand: the scene a level is made of, printed as JSON: the same scene for a level's name, its
// build index and its plan file, one that builds as it stands; a bad plan or an unknown level is
// refused with status 2, naming the plan file and the pointer.
#include <gtest/gtest.h>

#include "app_runner.h"
#include "engine/carried_state_guard.h"
#include "engine/scene/path_resolver.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"
#include "engine/world/world.h"
#include "platform/splines/track_placement.h"

namespace {
using namespace apptest;

class ExpandTest : public AppTest {};

TEST_F(ExpandTest, PrintsTheSceneOfALevelByNameIndexOrPlanFile) {
    Result byName = RunInProcess({"--expand", "Railway Track2"});
    ASSERT_EQ(byName.status, 0) << byName.err;
    EXPECT_TRUE(byName.err.empty()) << byName.err;
    const json scene = json::parse(byName.out, nullptr, false);
    ASSERT_FALSE(scene.is_discarded()) << byName.out.substr(0, 200);
    EXPECT_EQ(scene["name"], "Railway Track2");

    std::string err;
    ASSERT_TRUE(SceneManager::LoadBuildList(err)) << err;
    Result byIndex = RunInProcess({"--expand", std::to_string(SceneManager::BuildIndexOf("Railway Track2"))});
    ASSERT_EQ(byIndex.status, 0) << byIndex.err;
    EXPECT_EQ(byIndex.out, byName.out);
    Result byFile = RunInProcess({"--expand", rr::AssetDir() + "/levels/02.json"});
    ASSERT_EQ(byFile.status, 0) << byFile.err;
    EXPECT_EQ(byFile.out, byName.out);

    // What it prints is a scene that builds, with the level's objects where the tests find them.
    {
        rrtest::CarriedStateGuard carried;
        World world;
        rr::InstallTrackPlacement();
        std::vector<std::string> errors;
        ASSERT_TRUE(rr::LoadSceneJson(scene, "printed", errors)) << errors.front();
        for (const char* path : {"/Track/Main", "/Track/Junction2/Sign", "/Track/R2/P0", "/Track/MainEnd/DeadEnd",
                                 "/Track/Station/Zone", "/Track/Signal1", "/Trains/Siding", "/Canvas/Junction"}) {
            std::string why;
            EXPECT_TRUE(rr::ResolvePath(path, nullptr, nullptr, why)) << path << ": " << why;
        }
    }

    // A hand-written scene prints as its file has it.
    Result menu = RunInProcess({"--expand", "Test"});
    ASSERT_EQ(menu.status, 0) << menu.err;
    EXPECT_EQ(json::parse(menu.out), json::parse(ReadFile(rr::AssetDir() + "/scenes/Test.json")));
}

TEST_F(ExpandTest, ABadPlanOrAnUnknownLevelIsRefused) {
    const fs::path plan = dir / "bad.json";
    WriteFile(plan, R"({"scene": "Railway Track9", "description": "d", "theme": "green", "wheels": 8,
        "main": {"track": [{"straight": 300}], "station": {"at": 100}}})");
    Result bad = RunInProcess({"--expand", plan.string()});
    EXPECT_EQ(bad.status, 2);
    EXPECT_TRUE(bad.out.empty()) << bad.out;
    EXPECT_NE(bad.err.find(plan.string() + ": /: missing \"title\""), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find(plan.string() + ": /wheels: unknown key 'wheels'"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("2 errors"), std::string::npos) << bad.err;

    for (const char* level : {"No Such Level", "99"}) {
        SCOPED_TRACE(level);
        Result r = RunInProcess({"--expand", level});
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find(level), std::string::npos) << r.err;
    }
}
}  // namespace
