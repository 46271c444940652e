// Broken track data is refused when the level loads, not met while it runs: a small level file
// that loads cleanly, and one break of it per case, each refused with the file and the JSON pointer
// of the component it concerns.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/reflect/type_info.h"
#include "engine/scene/scene_loader.h"
#include "engine/world/world.h"
#include "game/junction/indicator.h"
#include "game/station/parking_filler.h"

namespace {
namespace fs = std::filesystem;
using rr::json;

// A HUD with its parking gauge, junction panel and a self-running filler; a main line and a branch
// with junction records at Main/P1 and Branch/P0; a junction sign, a turn trigger and a station
// zone; a locomotive with its follower and junction rule.
const char* kLevel = R"({"objects": [
    {"name": "Canvas", "components": [{"type": "GameHudController", "parking": "/Canvas/Parking"}],
     "children": [
        {"name": "Parking", "components": [{"type": "Image"}]},
        {"name": "Junction", "children": [
            {"name": "RightSign", "components": [{"type": "Animator"}], "children": [{"name": "Arrow"}]},
            {"name": "LeftSign", "components": [{"type": "Animator"}], "children": [{"name": "Arrow"}]},
            {"name": "Caption", "components": [{"type": "Text"}]}]},
        {"name": "Hint"},
        {"name": "Flash", "components": [{"type": "Image"}, {"type": "ParkingFiller", "parking": "/Canvas/Flash"}]}]},
    {"name": "Track", "children": [
        {"name": "Main", "components": [{"type": "SplineComputer"}], "children": [
            {"name": "P0"},
            {"name": "P1", "transform": {"position": [0, 0, 10]}, "components": [{"type": "JunctionControl"}]},
            {"name": "P2", "transform": {"position": [0, 0, 20]}}]},
        {"name": "Branch", "components": [{"type": "SplineComputer"}], "children": [
            {"name": "P0", "transform": {"position": [0, 0, 10]}, "components": [{"type": "JunctionControl"}]},
            {"name": "P1", "transform": {"position": [5, 0, 20]}}]},
        {"name": "Sign", "components": [{"type": "BoxCollider", "isTrigger": true},
            {"type": "Indicator", "indicator": "/Canvas/Junction", "right_": "/Canvas/Junction/RightSign/Arrow",
             "left_": "/Canvas/Junction/LeftSign/Arrow", "turn_L": true, "turntype": "Turn left",
             "coins_": "/Canvas/Hint", "t": "/Canvas/Junction/Caption"}]},
        {"name": "Turn", "components": [{"type": "BoxCollider", "isTrigger": true},
            {"type": "turn_spline", "spline1": "/Track/Main", "s1": 1, "spline2": "/Track/Branch", "s2": 0,
             "turnType": "left"}]},
        {"name": "Station", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "ParkingPoint"}]}]},
    {"name": "Loco", "components": [{"type": "SplineFollower", "spline": "/Track/Main"}, {"type": "JunctionRule"}]}
]})";

// Where the components of kLevel sit.
const char* const kIndicator = "/objects/1/children/2/components/1";
const char* const kTrigger = "/objects/1/children/3/components/1";
const char* const kZone = "/objects/1/children/4/components/1";
const char* const kFiller = "/objects/0/children/3/components/1";

struct Break {
    const char* what;
    const char* pointer;  // the value to change, or to remove when `value` is discarded
    json value;
    std::string place;    // JSON pointer the error names
    std::string message;  // the rest of the error, after "file: pointer: "
};
const json kRemove = json(json::value_t::discarded);

class TrackLoadChecksTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("rr_trackchecks_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        file = (dir / "level.json").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    /// Writes the level with one break and loads it.
    bool Load(const Break* b) {
        json level = json::parse(kLevel);
        if (b) {
            json::json_pointer at(b->pointer);
            if (b->value.is_discarded())
                level[at.parent_pointer()].erase(at.back());
            else
                level[at] = b->value;
        }
        std::ofstream(file) << level.dump(2);
        errors.clear();
        return rr::LoadSceneFile(file, errors);
    }
    void Clear() {
        for (GameObject* g : std::vector<GameObject*>(world.roots())) world.DestroyImmediate(g);
    }

    fs::path dir;
    std::string file;
    std::vector<std::string> errors;
    World world;
};

TEST_F(TrackLoadChecksTest, EachBreakOfTheLevelIsRefusedWithItsFileAndPointer) {
    ASSERT_TRUE(Load(nullptr)) << errors[0];
    Clear();

    const std::vector<Break> cases = {
        // The junction indicator: every object field, and an animated parent for both arrows.
        {"indicator without its panel", "/objects/1/children/2/components/1/indicator", kRemove, kIndicator,
         "Indicator: indicator is not set"},
        {"indicator without its caption", "/objects/1/children/2/components/1/t", nullptr, kIndicator,
         "Indicator: t is not set"},
        {"indicator without the coins to hide", "/objects/1/children/2/components/1/coins_", kRemove, kIndicator,
         "Indicator: coins_ is not set"},
        {"indicator without its right arrow", "/objects/1/children/2/components/1/right_", kRemove, kIndicator,
         "Indicator: right_ is not set"},
        {"an arrow whose parent has no Animator", "/objects/0/children/1/children/1/components", kRemove, kIndicator,
         "Indicator: left_ '/Canvas/Junction/LeftSign/Arrow' has no parent with an Animator"},
        {"an arrow at the scene root", "/objects/1/children/2/components/1/right_", "/Canvas", kIndicator,
         "Indicator: right_ '/Canvas' has no parent with an Animator"},
        // The parking zone needs the level's HUD with a gauge that carries an Image.
        {"parking zone without a gauge", "/objects/0/components/0/parking", kRemove, kZone,
         "ParkingPoint: the HUD '/Canvas' has no parking gauge"},
        {"a gauge without an Image", "/objects/0/children/0/components", kRemove, kZone,
         "ParkingPoint: the HUD '/Canvas''s parking gauge '/Canvas/Parking' has no Image"},
        {"a level without a HUD", "/objects/0/components", kRemove, kZone,
         "ParkingPoint: the scene has no active GameHudController"},
        {"a HUD that is switched off", "/objects/0/components/0/enabled", false, kZone,
         "ParkingPoint: the scene has no active GameHudController"},
        // The self-running filler fills an image of its own.
        {"a filler without its image", "/objects/0/children/3/components/1/parking", kRemove, kFiller,
         "ParkingFiller: parking is not set"},
        {"a filler on the HUD's gauge", "/objects/0/children/3/components/1/parking", "/Canvas/Parking", kFiller,
         "ParkingFiller: parking '/Canvas/Parking' is the parking gauge of the HUD '/Canvas'"},
        // Turn triggers name control points that exist and carry a junction record.
        {"turn trigger with a point index past the spline's end", "/objects/1/children/3/components/1/s1", 3, kTrigger,
         "turn_spline: s1 = 3 on spline1 '/Track/Main' is not a control point (it has 3)"},
        {"a negative point index", "/objects/1/children/3/components/1/s2", -1, kTrigger,
         "turn_spline: s2 = -1 on spline2 '/Track/Branch' is not a control point (it has 2)"},
        {"s1 on a point without a record", "/objects/1/children/3/components/1/s1", 2, kTrigger,
         "turn_spline: s1 = 2 on spline1 '/Track/Main' carries no JunctionControl"},
        {"s2 on a point without a record", "/objects/1/children/3/components/1/s2", 1, kTrigger,
         "turn_spline: s2 = 1 on spline2 '/Track/Branch' carries no JunctionControl"},
        {"turn trigger without its second spline", "/objects/1/children/3/components/1/spline2", kRemove, kTrigger,
         "turn_spline: spline2 is not set"},
        // The junction rule steers its own object's follower unless it names another.
        {"junction rule with no follower to steer", "/objects/2/components/0", json{{"type", "Rigidbody"}},
         "/objects/2/components/1", "JunctionRule: follower is not set and '/Loco' has no SplineFollower to steer"},
        // Run-time state is the game's: a file may not set it.
        {"a state field written in a file", "/objects/0/children/3/components/1/coolingDown", true,
         std::string(kFiller) + "/coolingDown",
         "ParkingFiller.coolingDown is run-time state, set by the game while it runs; a file may not set it"},
    };
    for (const Break& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = Object::LiveCount();
        EXPECT_FALSE(Load(&c));
        ASSERT_EQ(errors.size(), 1u) << errors[0];
        EXPECT_EQ(errors[0], file + ": " + c.place + ": " + c.message);
        EXPECT_EQ(Object::LiveCount(), before) << "a refused level leaves nothing behind";
        EXPECT_TRUE(world.roots().empty());
    }
}

TEST_F(TrackLoadChecksTest, EveryProblemOfOneLevelIsListed) {
    // Checks do not stop at the first component: a level with three faults names all three.
    json level = json::parse(kLevel);
    level[json::json_pointer(std::string(kIndicator) + "/indicator")] = nullptr;
    level[json::json_pointer(std::string(kTrigger) + "/s1")] = 7;
    level[json::json_pointer("/objects/0/components/0/parking")] = nullptr;
    std::ofstream(file) << level.dump();
    EXPECT_FALSE(rr::LoadSceneFile(file, errors));
    ASSERT_EQ(errors.size(), 3u);
    std::string all;
    for (auto& e : errors) all += e + "\n";
    for (const char* part : {kIndicator, kTrigger, kZone}) EXPECT_NE(all.find(part), std::string::npos) << all;
}

TEST_F(TrackLoadChecksTest, RunTimeStateIsStillDumpedAndSetByTheGame) {
    ASSERT_TRUE(Load(nullptr)) << errors[0];
    auto* filler = GameObject::Find("Flash")->GetComponent<ParkingFiller>();
    EXPECT_TRUE(filler->coolingDown) << "its OnEnable ran";
    EXPECT_EQ(rr::DumpFields(filler)["coolingDown"], true);
    EXPECT_EQ(filler->type()->DefaultOf("coolingDown")->get<bool>(), false);
    EXPECT_EQ(filler->type()->DefaultOf("waitTime")->get<float>(), 2.0f);
    EXPECT_EQ(filler->type()->DefaultOf("fillamount")->get<float>(), 30.0f);
}
}  // namespace
