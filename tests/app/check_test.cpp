// --check: every scene of the build list and every prefab loads, or the errors are listed.
#include <gtest/gtest.h>

#include "app_runner.h"
#include "engine/scene/scene_loader.h"

namespace {
using namespace apptest;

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
    EXPECT_NE(r.out.find("6 scenes"), std::string::npos) << r.out;
}

TEST_F(CheckTest, BrokenAssetsFailWithEveryError) {
    fs::path assets = dir / "assets";
    WriteFile(assets / "build.json", R"({"scenes": ["Startup", "Menu", "Missing"]})");
    WriteFile(assets / "scenes" / "Startup.json",
              R"({"objects": [{"name": "Boot", "components": [{"type": "PlaceholderBoot", "delay": "soon"}]}]})");
    WriteFile(assets / "scenes" / "Menu.json", R"({"objects": [{"name": "M", "components": [{"type": "Nope"}]}]})");
    WriteFile(assets / "prefabs" / "Knob.json",
              R"({"name": "Knob", "components": [{"type": "PlaceholderPad", "color": 1}]})");
    rr::SetAssetDir(assets.string());
    Result r = RunInProcess({"--check"});
    EXPECT_EQ(r.status, 1);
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

    fs::remove(assets / "build.json");
    Result noList = RunInProcess({"--check"});
    EXPECT_EQ(noList.status, 1);
    EXPECT_NE(noList.err.find("build.json"), std::string::npos) << noList.err;
}
}  // namespace
