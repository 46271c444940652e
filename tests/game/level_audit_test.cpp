// The level audit: a small level built from the game's own prefabs passes, and each break of it is
// refused, by --check and by a plain load alike, with the file and the JSON pointer of the object
// or component it concerns. The shipped levels pass.
#include "game/level/level_audit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/carried_state_guard.h"
#include "engine/core/game_object.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"
#include "engine/world/world.h"
#include "game/level/trainselection.h"
#include "platform/splines/track_placement.h"

namespace {
namespace fs = std::filesystem;
using rr::json;

// A main line from the roster's siding to a buffer stop, with a junction: Left leaves at Main/P1
// and ends in a buffer stop, Right leaves at Main/P2 and leads to the station, then a buffer stop.
// The indicator shows the right branch; both triggers lie between it and Main/P1. One tree.
const char* kLevel = R"({"objects": [
  {"name": "Sun", "components": [{"type": "Light"}]},
  {"name": "Track", "components": [{"type": "TrackLayer"}], "children": [
    {"name": "Main",
     "components": [{"type": "SplineComputer", "connections": [
        {"point": 1, "spline": "/Track/Left"}, {"point": 2, "spline": "/Track/Right"}]}],
     "children": [
        {"name": "P0", "transform": {"position": [0, 0, 80]}},
        {"name": "P1", "transform": {"position": [0, 0, 300]}, "components": [{"type": "JunctionControl"}]},
        {"name": "P2", "transform": {"position": [0, 0, 315]}, "components": [{"type": "JunctionControl"}]},
        {"name": "P3", "transform": {"position": [0, 0, 500]}}]},
    {"name": "Left", "components": [{"type": "SplineComputer"}], "children": [
        {"name": "P0", "transform": {"position": [0, 0, 300]}, "components": [{"type": "JunctionControl"}]},
        {"name": "P1", "transform": {"position": [-30, 0, 400]}}]},
    {"name": "Right", "components": [{"type": "SplineComputer"}], "children": [
        {"name": "P0", "transform": {"position": [0, 0, 315]}, "components": [{"type": "JunctionControl"}]},
        {"name": "P1", "transform": {"position": [40, 0, 815]}}]},
    {"name": "Junction", "children": [
        {"prefab": "JunctionSign", "name": "Sign", "at": {"spline": "/Track/Main", "distance": 100},
         "components": [{"type": "Indicator", "indicator": "/Canvas/Junction",
            "right_": "/Canvas/Junction/RightSign/Arrow", "left_": "/Canvas/Junction/LeftSign/Arrow",
            "turn_R": true, "turntype": "Turn right", "coins_": "/Canvas/Hint", "t": "/Canvas/Junction/Caption"}]},
        {"prefab": "TurnTrigger", "name": "TurnLeft", "at": {"spline": "/Track/Main", "distance": 170},
         "components": [{"type": "turn_spline", "spline1": "/Track/Main", "spline2": "/Track/Left", "s1": 1,
            "turnType": "left"}]},
        {"prefab": "TurnTrigger", "name": "TurnRight", "at": {"spline": "/Track/Main", "distance": 180},
         "components": [{"type": "turn_spline", "spline1": "/Track/Main", "spline2": "/Track/Right", "s1": 2}]}]},
    {"prefab": "BufferStop", "name": "MainEnd", "at": {"spline": "/Track/Main", "distance": 419}},
    {"prefab": "BufferStop", "name": "LeftEnd", "at": {"spline": "/Track/Left", "distance": 103}},
    {"prefab": "Station", "at": {"spline": "/Track/Right", "distance": 300}},
    {"prefab": "BufferStop", "name": "RightEnd", "at": {"spline": "/Track/Right", "distance": 500}}]},
  {"prefab": "Roster", "override": [{"path": "./Siding",
     "fields": {"SplineComputer": {"connections": [{"point": 2, "spline": "/Track/Main"}]}}}]},
  {"prefab": "Hud",
   "fields": {"TrainInputController": {"trainselection": "/Trains"}, "GameHudController": {"direction_light": "/Sun"}}},
  {"name": "Scenery", "children": [{"prefab": "Tree", "name": "Oak", "transform": {"position": [-25, 0, 150]}}]}
]})";

// Where the parts of kLevel sit.
const char* const kJunctionP1 = "/objects/1/children/0/children/1/components/0";
// Pointers count array elements from zero. Track is object 1, and its children run Main, Left,
// Right, Junction, MainEnd, LeftEnd, Station, RightEnd, so LeftEnd is child 5 and Station child 6.
// Inserting or reordering anything in kLevel shifts these, as well as the literal pointers written
// inside the cases below.
const char* const kLeftLine = "/objects/1/children/1/components/0";
const char* const kSign = "/objects/1/children/3/children/0";
const char* const kIndicator = "/objects/1/children/3/children/0/components/0";
const char* const kTurnLeft = "/objects/1/children/3/children/1";
const char* const kTurnLeftTrigger = "/objects/1/children/3/children/1/components/0";
const char* const kLeftEnd = "/objects/1/children/5";
const char* const kStation = "/objects/1/children/6";
const char* const kScenery = "/objects/4/children";

// Runs each level through two paths. SetUp builds a private asset directory whose build list has
// one level slot, Check fills that slot with a JSON text and collects the messages of the full
// scene check and of an ordinary load, and At and InPrefab spell the places those messages should
// begin with. A test therefore only edits JSON and compares strings.
class LevelAuditTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep test processes that run at the same time out of
        // each other's directory.
        dir = fs::temp_directory_path() / ("rr_audit_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A leftover directory has to go first: without an overwrite option, fs::copy reports an
        // error on a file that already exists.
        fs::remove_all(dir);
        // The game's own prefabs and materials, beside a build list of the one level.
        fs::copy(fs::path(RR_SOURCE_DIR) / "assets", dir, fs::copy_options::recursive);
        // The copied scenes are dropped so that the check sees the one level under test and two
        // empty scenes; otherwise a message about another scene could mix with the expected ones.
        fs::remove_all(dir / "scenes");
        fs::create_directories(dir / "scenes");
        // Level is listed here, but its file does not exist until Check writes it, so a test that
        // uses this directory has to go through Check before it loads the build list's scenes.
        std::ofstream(dir / "build.json") << R"({"scenes": ["Startup", "Menu", "Level"]})";
        for (const char* scene : {"Startup", "Menu"})
            std::ofstream(dir / "scenes" / (std::string(scene) + ".json")) << R"({"objects": []})";
        // Kept as a string because error messages begin with exactly this path; At builds its
        // expected text from it.
        file = (dir / "scenes" / "Level.json").string();
        // The trailing slash lets InPrefab append a prefab's name directly.
        prefabs = (dir / "prefabs").string() + "/";
        // The asset directory and both installs have to be in place before the first load: kLevel
        // positions its parts by a distance along a spline, and the audit is expected to refuse a
        // plain load too.
        rr::SetAssetDir(dir.string());
        rr::InstallTrackPlacement();
        level_audit::Install();
    }
    void TearDown() override { fs::remove_all(dir); }

    /// Writes the level, broken by `change`, and checks it as --check does; also loads it as the
    /// game does into `loadErrors`.
    bool Check(const std::function<void(json&)>& change, const char* base = kLevel) {
        // Parsed afresh on each call, so the breaks never add up: each case starts from the whole,
        // unbroken text. An empty `change`, as from nullptr, leaves the level as it is.
        json level = json::parse(base);
        if (change) change(level);
        // The stream is a temporary that closes at the end of this statement, so the text is fully
        // on disk before the check below reads it.
        std::ofstream(file) << level.dump(2);
        // Both lists are emptied here, so after a call they hold the messages of that call alone.
        errors.clear();
        loadErrors.clear();
        // The result of the check is kept aside and returned at the end, because the load that
        // follows reports separately, through loadErrors.
        const bool ok = rr::CheckAllScenes(errors);
        // A load that succeeds leaves its objects in the world, and they are destroyed so that the
        // next case starts empty. The loop walks a copy of the roots because destroying a root
        // changes the world's own list. After a refused load nothing is destroyed here, which lets
        // the test see whether the loader left anything behind.
        if (rr::LoadSceneFile(file, loadErrors))
            for (GameObject* g : std::vector<GameObject*>(world.roots())) world.DestroyImmediate(g);
        return ok;
    }
    // Puts one message on each line. The result serves both as failure output and as the text that
    // a message is searched in.
    static std::string All(const std::vector<std::string>& list) {
        std::string s;
        for (auto& e : list) s += e + "\n";
        return s;
    }
    /// The level's file and a pointer in it, as an error names a place.
    std::string At(const std::string& pointer) const { return file + ": " + pointer; }
    /// A part of a prefab used at a pointer of the level.
    std::string InPrefab(const std::string& prefab, const std::string& inner, const std::string& use) const {
        return prefabs + prefab + ".json: " + inner + " (in the prefab used at " + At(use) + ")";
    }

    fs::path dir;
    std::string file, prefabs;
    // Filled by the full check and by the plain load in turn. They are compared separately,
    // because some findings belong to the full check alone.
    std::vector<std::string> errors, loadErrors;
    rrtest::CarriedStateGuard carried;  // before the world: reset before it is built and after it is gone
    World world;
};

// Returns a reference into the level, so assigning to it edits the JSON in place. A last key that
// is missing is created, which is how the cases add `at/offset`; a mistyped key is therefore added
// silently instead of failing. Use the reference at once, since growing or erasing from an array
// around it can invalidate it.
json& Part(json& level, const std::string& pointer) { return level[json::json_pointer(pointer)]; }

// Table-driven: each entry edits one thing in kLevel, then names the messages that must follow. A
// new rule of the audit needs a new entry here, with a flag saying whether a plain load enforces
// it.
TEST_F(LevelAuditTest, TheSmallLevelPassesAndEachBreakIsRefusedWithItsFileAndPointer) {
    // The unbroken level has to pass first. If it were refused already, a refusal in the cases
    // below would say nothing about the break. The ASSERT ends the test in that case.
    ASSERT_TRUE(Check(nullptr)) << All(errors);
    ASSERT_TRUE(loadErrors.empty()) << All(loadErrors);

    // An error expected: the "file: pointer: " it starts with (and "Type: " for a component), and
    // a part of the rest.
    struct Named {
        std::string place, message;
    };
    struct Break {
        const char* what;
        std::function<void(json&)> change;
        // Each message listed must appear, but others may appear as well, since one break can
        // upset several rules. Removing a trigger, for example, is reported at the junction point
        // and at the indicator.
        std::vector<Named> named;
        bool everyLoad;  // refused by every load, not only by --check
    };
    // The parking zone is a component inside the Station prefab, so its messages start with the
    // prefab's file and mention the level second. Several station cases share this prefix.
    const std::string zone = InPrefab("Station", "/children/0/components/1", kStation) + ": ParkingPoint: ";
    // Distances on Main count from P0 at z = 80, so P1 lies at 300 - 80 = 220 m and P2 at 235 m.
    // In the whole level the sign at 100 m comes before the triggers at 170 m and 180 m, and both
    // come before P1. Moving the sign to 260 m puts it behind the triggers, and moving the left
    // trigger to 225 m puts it 5 m past its point.
    const std::vector<Break> cases = {
        // Junctions.
        {"a junction without its left trigger",
         [](json& l) { Part(l, "/objects/1/children/3/children").erase(1); },
         {{At(kJunctionP1) + ": JunctionControl: ",
           "control point 1 of '/Track/Main' leads onto '/Track/Left', but no turn_spline arms it"},
          {At(kIndicator) + ": Indicator: ", "its junction on '/Track/Main' has no left turn_spline after it"}},
         true},
        {"a trigger with a wrong s1",
         [](json& l) { Part(l, std::string(kTurnLeftTrigger) + "/s1") = 2; },
         {{At(kTurnLeftTrigger) + ": turn_spline: ",
           "spline2 '/Track/Left' point s2 = 0 is not where s1 = 2 on spline1 '/Track/Main' leads ('/Track/Right' "
           "point 0)"}},
         true},
        {"a trigger that names the other branch",
         [](json& l) { Part(l, kTurnLeftTrigger)["spline2"] = "/Track/Right"; },
         {{At(kTurnLeftTrigger) + ": turn_spline: ", "is not where s1 = 1 on spline1 '/Track/Main' leads"}},
         true},
        {"a trigger on a junction record without a connection",
         [](json& l) {
             // Left has no connections of its own, so no point on it leads anywhere.
             Part(l, kTurnLeftTrigger)["spline1"] = "/Track/Left";
             // With the key gone s1 falls back to 0, the value that the expected message quotes.
             Part(l, kTurnLeftTrigger).erase("s1");
         },
         {{At(kTurnLeftTrigger) + ": turn_spline: ", "s1 = 0 on spline1 '/Track/Left' has no connection"}},
         true},
        {"an indicator after the junction",
         [](json& l) { Part(l, std::string(kSign) + "/at/distance") = 260; },
         {{At(kTurnLeftTrigger) + ": turn_spline: ",
           "has no Indicator before it on '/Track/Main'; both triggers of a junction lie between its indicator"},
          {At(kIndicator) + ": Indicator: ", "opens no junction"}},
         true},
        {"a trigger past its junction point",
         [](json& l) { Part(l, std::string(kTurnLeft) + "/at/distance") = 225; },
         {{At(kTurnLeftTrigger) + ": turn_spline: ", "lies at 225 m on '/Track/Main', not before control point 1"}},
         true},
        {"a trigger beside the line",
         [](json& l) {
             // Main runs straight along z, so an offset of 12 in x keeps the trigger at 170 m but
             // moves it sideways off the line.
             Part(l, std::string(kTurnLeft) + "/at/offset") = json::array({12, 0, 0});
         },
         {{At(kTurnLeftTrigger) + ": turn_spline: ", "does not lie on spline1 '/Track/Main'"}},
         true},
        {"a trigger without its volume",
         [](json& l) { Part(l, kTurnLeft).erase("prefab"); },
         {{At(kTurnLeftTrigger) + ": turn_spline: ", "has no trigger collider: the train's sensor never enters it"}},
         true},
        {"an indicator with no arrow",
         [](json& l) { Part(l, kIndicator).erase("turn_R"); },
         {{At(kIndicator) + ": Indicator: ", "shows no arrow"}},
         true},
        {"an indicator showing the branch to the buffer stop",
         [](json& l) {
             // The right arrow goes and the left one comes, so the sign still shows an arrow and
             // the missing-arrow rule of the case above is not what refuses it. The station stands
             // on Right, while Left only leads to a buffer stop.
             Part(l, kIndicator).erase("turn_R");
             Part(l, kIndicator)["turn_L"] = true;
         },
         {{At(kIndicator) + ": Indicator: ", "shows the left branch, but the way to the station takes the other one"}},
         true},
        // Ways and dead ends.
        {"a branch with no buffer stop",
         [](json& l) { Part(l, "/objects/1/children").erase(5); },
         {{At(kLeftLine) + ": SplineComputer: ",
           "the way /Trains/Siding -> /Track/Main -> /Track/Left ends at the end of '/Track/Left' (104.4 m) with no "
           "dead-end volume before it"}},
         true},
        {"a buffer stop past the end of its line",
         [](json& l) {
             // Left runs from (0, 0, 300) to (-30, 0, 400), which is √(30² + 100²) = 104.4 m. The
             // stop sits at 103 m, and 8 m further forward would be about 111 m, beyond the end.
             Part(l, std::string(kLeftEnd) + "/at/offset") = json::array({0, 0, 8});
         },
         {{InPrefab("BufferStop", "/children/0", kLeftEnd) + ": ",
           "the dead end reaches past the end of '/Track/Left'"}},
         true},
        {"a dead end without its crash effect",
         [](json& l) {
             // The whole prefab is replaced by a bare trigger box with the dead-end tag, so the
             // way still ends in a dead end and only the effect is lacking. At 97 m the box stands
             // 7.4 m short of the line's end, which keeps it clear of the rule in the case above.
             Part(l, kLeftEnd) = json::parse(R"({"name": "LeftEnd", "at": {"spline": "/Track/Left", "distance": 97},
                 "tag": "deadend", "components": [{"type": "BoxCollider", "isTrigger": true}]})");
         },
         {{At(kLeftEnd) + ": ", "has no crash effect after it"}},
         true},
        // The station.
        {"a second station",
         [](json& l) {
             // Track already has eight children, 0 to 7, so the added station becomes child 8, the
             // index in the expected place. The message is expected at this later station and
             // names the first one's zone as the level's own.
             Part(l, "/objects/1/children")
                 .push_back(json::parse(R"({"prefab": "Station", "at": {"spline": "/Track/Left", "distance": 10}})"));
         },
         {{InPrefab("Station", "/children/0/components/1", "/objects/1/children/8") + ": ParkingPoint: ",
           "a second station: the level's parking zone is '/Track/Station/Zone'"}},
         true},
        {"a station behind a buffer stop",
         [](json& l) { Part(l, "/objects/1/children/7/at/distance") = 200; },
         {{zone, "no way from the trains' start on '/Trains/Siding' reaches the parking zone before a dead end"}},
         true},
        {"a zone where a stopped train hangs off the platform",
         [](json& l) {
             // The override sets the zone's position to 0 along the station and makes its box 10 m
             // long, so a front stopped in the middle stands at 0 m and the train's tail at -59.4
             // m, 19.4 m beyond the platform's edge at -40 m.
             Part(l, kStation)["override"] = json::parse(
                 R"([{"path": "./Zone", "transform": {"position": [0, 2, 0]}, "fields": {"BoxCollider": {"size": [6, 5, 10]}}}])");
         },
         // Followers at 70, 54.55, 39.9 and 25.25 m: 44.75 m plus a car of 14.65 m behind a front
         // stopped at the platform's middle.
         {{zone,
           "a train stopped with its front in the middle of the parking zone (0 m along the station) stands "
           "from -59.4 m to 1 m, off the platform's -40 m to 40 m (the longest is train 0, 59.4 m)"}},
         true},
        {"a station closer than a train at top speed can brake",
         [](json& l) { Part(l, "/objects/3/fields/TrainInputController")["Deacceleration"] = 0.3; },
         // The zone starts 10 m of siding + 235 m of main line + 300 m of the branch from the train;
         // from 20 at 0.3 a second per second, 20²/(2·0.3) + 20/120 m.
         {{zone, "the parking zone starts 545 m along the way from the train's start, within the 666.8 m"}},
         true},
        {"a brake that never stops the train",
         [](json& l) { Part(l, "/objects/3/fields/TrainInputController")["Deacceleration"] = 0; },
         {{InPrefab("Hud", "/components/2", "/objects/3") + ": TrainInputController: ",
           "Deacceleration = 0 never brings the train to a stop"}},
         true},
        // Scenery.
        {"scenery on the line",
         [](json& l) {
             // At x = 1 the tree stands on the line, well inside the 4 m that scenery must keep
             // clear. Its own position is 150 - 80 = 70 m along Main. Oak is child 0 of Scenery,
             // so this tree is child 1.
             Part(l, kScenery).push_back(json::parse(R"({"prefab": "Tree", "transform": {"position": [1, 0, 150]}})"));
         },
         {{InPrefab("Tree", "/children/0", std::string(kScenery) + "/1") + ": ",
           "scenery stands 0 m from '/Track/Main' at 68 m; scenery keeps 4 m clear"}},
         true},
        {"scenery in a trigger volume off the line",
         [](json& l) {
             // The crate stands 6 m to the side of the line, outside the 4 m clearance, so that
             // the expected refusal comes from the trigger volume and not from the track.
             Part(l, kScenery).push_back(json::parse(R"({"name": "Crate", "transform": {"position": [-6, 0, 200]},
                 "components": [{"type": "MeshRenderer", "mesh": "mesh:cube", "materials": ["mat:sign"]}]})"));
             // Wide is 6 m across at x = -9, so its near side reaches the crate's x of -6. It is
             // added after the crate, which leaves the crate as child 1, the index in the expected
             // place.
             Part(l, kScenery).push_back(json::parse(R"({"name": "Wide", "transform": {"position": [-9, 0, 200]},
                 "components": [{"type": "BoxCollider", "isTrigger": true, "size": [6, 5, 3]}]})"));
         },
         {{At(std::string(kScenery) + "/1") + ": ", "scenery overlaps the trigger volume '/Scenery/Wide'"}},
         true},
        // Written fields.
        {"a default field written",
         [](json& l) { Part(l, kTurnLeftTrigger)["s2"] = 0; },
         {{At(std::string(kTurnLeftTrigger) + "/s2") + ": ", "turn_spline.s2 = 0 is its default; leave it out"}},
         false},
    };
    for (const Break& c : cases) {
        // Puts the case's description on each failure below; without it a failed expectation in
        // this loop would not show which break it belongs to.
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Check(c.change));
        for (const Named& n : c.named) {
            bool found = false;
            // rfind with start 0 matches only at the beginning, so the message must start with the
            // place. The search for the rest begins after the place, so the path and pointer
            // cannot satisfy it by accident.
            for (const std::string& e : errors)
                found = found || (e.rfind(n.place, 0) == 0 && e.find(n.message, n.place.size()) != std::string::npos);
            EXPECT_TRUE(found) << "expected " << n.place << "..." << n.message << "\n" << All(errors);
            // The game's rules hold on every load; a field that repeats its default only fails --check.
            if (c.everyLoad) {
                // Only the wording is looked for here, anywhere in the load's messages; the place
                // was already compared against the full check's list.
                EXPECT_NE(All(loadErrors).find(n.message), std::string::npos) << All(loadErrors);
            }
        }
        // A finding that only the full check makes must not stop the game from loading the level,
        // so the load has to stay silent.
        if (!c.everyLoad) {
            EXPECT_TRUE(loadErrors.empty()) << All(loadErrors);
        }
        // Check destroys the roots of a load that succeeded, so any root still here was left by a
        // load that was refused partway.
        EXPECT_TRUE(world.roots().empty()) << "a refused level leaves nothing behind";
    }
}

TEST_F(LevelAuditTest, OnlyASceneWithTheRosterIsALevel) {
    // A line with an unarmed junction point onto an open branch: no level would pass, but without
    // the roster nothing says where trains start, and the scene is not a level.
    const char* track = R"({"objects": [
      {"name": "A", "components": [{"type": "SplineComputer", "connections": [{"point": 1, "spline": "/B"}]}],
       "children": [{"name": "P0"}, {"name": "P1", "transform": {"position": [0, 0, 50]},
                     "components": [{"type": "JunctionControl"}]}, {"name": "P2", "transform": {"position": [0, 0, 90]}}]},
      {"name": "B", "components": [{"type": "SplineComputer"}],
       "children": [{"name": "P0", "transform": {"position": [0, 0, 50]}}, {"name": "P1", "transform": {"position": [20, 0, 90]}}]}
    ]})";
    // Passing here shows that the audit skips the scene altogether, since the same track is
    // refused below once the roster is added.
    EXPECT_TRUE(Check(nullptr, track)) << All(errors);
    EXPECT_TRUE(loadErrors.empty()) << All(loadErrors);

    // The added roster joins its siding to A, which gives the trains a way from /Trains/Siding
    // over /A onto /B. The track itself is unchanged, so the three messages looked for below come
    // from the scene now counting as a level.
    EXPECT_FALSE(Check(
        [](json& l) {
            Part(l, "/objects").push_back(json::parse(R"({"prefab": "Roster", "override": [{"path": "./Siding",
            "fields": {"SplineComputer": {"connections": [{"point": 2, "spline": "/A"}]}}}]})"));
        },
        track));
    // Object 0 is A, and its child 1 is the point that carries the JunctionControl.
    EXPECT_NE(
        All(errors).find(At("/objects/0/children/1/components/0") +
                         ": JunctionControl: control point 1 of '/A' leads onto '/B', but no turn_spline arms it"),
        std::string::npos)
        << All(errors);
    // The open end is reported at the last line of the way, B, which is object 1, and not at the
    // siding where the way starts.
    EXPECT_NE(All(errors).find(At("/objects/1/components/0") +
                               ": SplineComputer: the way /Trains/Siding -> /A -> /B ends at the end of '/B'"),
              std::string::npos)
        << All(errors);
    // Only the wording is compared, because a missing station has no object of its own to point
    // at.
    EXPECT_NE(All(errors).find("the level has no station"), std::string::npos) << All(errors);
}

TEST_F(LevelAuditTest, TheShippedLevelsPass) {
    // SetUp pointed the asset directory at the temporary copy, whose build list holds the small
    // level. This has to change before the build list is read.
    rr::SetAssetDir("");
    std::string error;
    // Fills the list that the loop below walks, so it has to come first.
    ASSERT_TRUE(SceneManager::LoadBuildList(error)) << error;
    // Counts the scenes that hold a Trainselection, the mark of the roster. Scenes without one
    // must still load, but they do not count as levels.
    int levels = 0;
    for (const std::string& name : SceneManager::buildList()) {
        SCOPED_TRACE(name);
        // SetUp installed the audit, so a level that breaks one of its load-time rules fails to
        // load here, and the error carries the reason. The first failure ends the test.
        ASSERT_TRUE(SceneManager::LoadNow(name, error)) << error;
        // The audit applies to a scene that holds the roster.
        if (!FindObjectsOfType<Trainselection>(true).empty()) ++levels;
    }
    // Keeps the test from passing emptily: if no scene held the roster, each load could succeed
    // without one level being audited. More levels than three are fine.
    EXPECT_GE(levels, 3);
}
}  // namespace
