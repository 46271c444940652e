/*
 * Builds a playable level as JSON and puts it into the test world, either directly or through
 * scene files on disk. LevelScene assembles the object tree from the Obj and Pos helpers, and its
 * components refer to each other by absolute scene paths, so an object's name and each path that
 * mentions it have to change together. LevelTest::Load feeds that JSON straight to the scene
 * loader, while SceneFolder writes it to a temporary assets folder so that tests can switch scenes
 * by name. Both routes go through LevelScene, which registers the livery textures before it names
 * them.
 */
#include "level_fixture.h"

#include <unistd.h>

#include <fstream>

#include "engine/core/application.h"
#include "engine/reflect/reflect.h"
#include "engine/render/texture.h"
#include "engine/scene/path_resolver.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"

// The string is the component type that LevelScene writes on each camera view, so the two
// spellings must stay equal.
RR_REFLECT(ActivationProbe) { rr::Type<leveltest::ActivationProbe>("LevelTestActivationProbe").base<Behaviour>(); }

namespace leveltest {
namespace {
// Starts from the name and lays the keys of `extra` over it; a "name" key in `extra` would replace
// the first argument. Without `extra` the result is a bare named object.
json Obj(const std::string& name, json extra = json::object()) {
    json o = {{"name", name}};
    for (auto it = extra.begin(); it != extra.end(); ++it) o[it.key()] = it.value();
    return o;
}
json Pos(float x, float y, float z) { return {{"position", {x, y, z}}}; }

// Runs its body once per process, however many levels are generated, so each generator name is
// registered a single time.
void RegisterLiveries() {
    static bool done = false;
    if (done) return;
    done = true;
    // The index is captured by value because the generator can run after the loop has ended. Red
    // grows with it (0, 0.2, 0.4, 0.6), which keeps the four textures distinguishable.
    for (int i = 0; i < 4; ++i)
        rr::RegisterTextureGenerator(LiveryName(i), [i] { return Texture(2, 2, Color{0.2f * i, 0.5f, 1, 1}); });
}
}  // namespace

std::string LiveryName(int i) { return "level_test_livery" + std::to_string(i); }

json LevelScene(const LevelShape& shape) {
    RegisterLiveries();
    // Track: the main line runs on past the junction point P2; the branch leaves from there.
    json mainPts = json::array(), branchPts = json::array();
    // X positions of P0 to P4 along a straight line at z = 0; the junction point P2 sits at x =
    // 100.
    const float xs[] = {0, 50, 100, 200, 300};
    for (int i = 0; i < 5; ++i) {
        json p = Obj("P" + std::to_string(i), {{"transform", Pos(xs[i], 0, 0)}});
        if (i == 2) p["components"] = json::array({{{"type", "JunctionControl"}}});
        mainPts.push_back(p);
    }
    // Pairs of x and z. Q0 at (100, 0) coincides with P2, so the branch starts exactly on the main
    // line before it curves away.
    const float bz[][2] = {{100, 0}, {150, 30}, {190, 80}, {220, 150}};
    for (int i = 0; i < 4; ++i) {
        json q = Obj("Q" + std::to_string(i), {{"transform", Pos(bz[i][0], 0, bz[i][1])}});
        // A junction record that level data arms from the start.
        if (i == 2) q["components"] = json::array({{{"type", "JunctionControl"}, {"junction", true}}});
        branchPts.push_back(q);
    }
    // The connection joins point 2 of Main to point 0 of Branch. These are indices into the two
    // child lists, so inserting a point before P2 means changing the index and the junction test
    // above.
    json track =
        Obj("Track",
            {{"children",
              {Obj("Main", {{"components",
                             {{{"type", "SplineComputer"},
                               {"connections", {{{"point", 2}, {"spline", "/Track/Branch"}, {"targetPoint", 0}}}}}}},
                            {"children", mainPts}}),
               Obj("Branch", {{"components", {{{"type", "SplineComputer"}}}}, {"children", branchPts}})}}});

    // The first four arrays and `boggies` that feed the roster are parallel: entry t of the
    // trainslist, splines, cams and boggies arrays describes train t, and one pass of the loop
    // appends to each of them.
    json trains = json::array(), trainslist = json::array(), splines = json::array(), cams = json::array(),
         boggies = json::array();
    const char* cars[] = {"Loco", "Wagon1", "Wagon2"};
    for (int t = 0; t < shape.trains; ++t) {
        std::string root = "/Trains/Train" + std::to_string(t);
        json children = json::array(), followers = json::array(), views = json::array(), viewPaths = json::array();
        // Reads starts[0] to starts[2] without a bounds check, so a shape needs at least three
        // start positions. With the defaults the locomotive stands at 20 and the wagons at 12 and
        // 4.
        for (int c = 0; c < 3; ++c) {
            children.push_back(Obj(cars[c], {{"components",
                                              {{{"type", "SplineFollower"},
                                                {"spline", "/Track/Main"},
                                                {"positionMode", "absolute"},
                                                {"position", shape.starts[static_cast<size_t>(c)]}}}}}));
            followers.push_back(root + "/" + cars[c]);
        }
        children.push_back(Obj("Boggies", {{"children", {Obj("Passenger"), Obj("Cargo"), Obj("Coil"), Obj("Oil")}}}));
        // Views begin inactive, so a probe's enable count reflects what the game code switched on
        // and not the load itself.
        for (int v = 0; v < shape.views; ++v) {
            std::string n = "View" + std::to_string(v);
            views.push_back(
                Obj(n, {{"active", false},
                        {"components", {{{"type", "CustomCamera"}}, {{"type", "LevelTestActivationProbe"}}}}}));
            viewPaths.push_back(root + "/Views/" + n);
        }
        children.push_back(Obj("Views", {{"children", views}}));
        trains.push_back(Obj("Train" + std::to_string(t), {{"children", children}}));
        trainslist.push_back(root);
        // The same start positions go to the roster as to the followers above, in the same car
        // order, so position c belongs to follower c.
        splines.push_back({{"splineControllers", followers}, {"splinepositions", shape.starts}});
        cams.push_back({{"TrainCam", viewPaths}});
        boggies.push_back(root + "/Boggies");
    }
    json liveries = json::array();
    // Uses LiveryName again, so each reference, such as "tex:level_test_livery0", matches a
    // generator registered at the top of this function.
    for (int i = 0; i < 4; ++i) liveries.push_back("tex:" + LiveryName(i));

    json roster = Obj("Roster", {{"components",
                                  {{{"type", "Trainselection"},
                                    {"trainslist", trainslist},
                                    {"trainSplines", splines},
                                    {"CameraList", cams},
                                    {"boggiess", boggies},
                                    {"buggy", "mat:level_test_wagons"},
                                    {"buggy_texture", liveries}}}}});

    // For panels without children; LevelComplete is spelled out below because it also carries the
    // Cash text.
    auto hidden = [](const std::string& n) { return Obj(n, {{"active", false}}); };
    json canvas =
        Obj("Canvas", {{"children",
                        {Obj("Throttle", {{"components", {{{"type", "Slider"}, {"minValue", 0}, {"maxValue", 20}}}}}),
                         Obj("Brake", {{"components", {{{"type", "Slider"}, {"value", 1}}}}}),
                         Obj("SpeedGauge", {{"components", {{{"type", "Image"}}}}}),
                         Obj("ThrottleGauge", {{"components", {{{"type", "Image"}}}}}),
                         Obj("Speedo", {{"components", {{{"type", "Text"}}}}}),
                         Obj("Drag", {{"components", {{{"type", "CameraDrag"}}}}}), Obj("Controls"), hidden("Pause"),
                         hidden("LevelFailed"),
                         Obj("LevelComplete",
                             {{"active", false}, {"children", {Obj("Cash", {{"components", {{{"type", "Text"}}}}})}}}),
                         Obj("Parking"), hidden("Confetti"), hidden("Left"), hidden("Right")}}});

    // The raceSound path points back at this same object, whose first component is the
    // AudioSource.
    json drive = Obj("Drive", {{"components",
                                {{{"type", "AudioSource"}, {"playOnAwake", false}},
                                 {{"type", "TrainInputController"},
                                  {"trainselection", "/Roster"},
                                  {"camdrag", "/Canvas/Drag"},
                                  {"speedFiller", "/Canvas/SpeedGauge"},
                                  {"fillerRace", "/Canvas/ThrottleGauge"},
                                  {"raceSlider", "/Canvas/Throttle"},
                                  {"BreakSlider", "/Canvas/Brake"},
                                  {"speed", "/Canvas/Speedo"},
                                  {"raceSound", "/Drive"}}}}});

    json hud = Obj("HUD", {{"components",
                            {{{"type", "GameHudController"},
                              {"levelfailed", "/Canvas/LevelFailed"},
                              {"levelCompleted", "/Canvas/LevelComplete"},
                              {"pause", "/Canvas/Pause"},
                              {"Controlls", "/Canvas/Controls"},
                              {"parking", "/Canvas/Parking"},
                              {"confetti", "/Canvas/Confetti"},
                              {"cashlevelComplete", "/Canvas/LevelComplete/Cash"},
                              {"left", "/Canvas/Left"},
                              {"right", "/Canvas/Right"},
                              {"direction_light", "/Sun"},
                              {"night", "mat:level_test_night"},
                              {"my_sky", "mat:level_test_day"},
                              {"cloudy", "mat:level_test_cloudy"},
                              {"counter", shape.counter}}}}});

    // The weather tests compare against this 0.8 to tell an untouched sun from one that a weather
    // step has dimmed.
    json sun = Obj("Sun", {{"components", {{{"type", "Light"}, {"intensity", 0.8}}}}});
    // Three tagged groups, one of them inactive, and one untagged object, so a search by tag can
    // be told apart from a walk over the children.
    json coins = Obj("Coins", {{"children",
                                {Obj("Group0", {{"tag", "coins"}}), Obj("Group1", {{"tag", "coins"}}),
                                 Obj("Group2", {{"tag", "coins"}, {"active", false}}), Obj("Loose")}}});
    json sensor = Obj("Sensor", {{"components", {{{"type", "TrackSensor"}}}}});
    // A particle toggle lighting its second effect.
    json sparks = Obj("Sparks", {{"components", {{{"type", "for_particles"}, {"child_active", 1}}}},
                                 {"children", {Obj("Fx0"), Obj("Fx1")}}});
    // Only the place of the roster differs: last in one order, ahead of the canvas in the other.
    // The HUD's "/Sun" path points forward in both, since the sun is appended afterwards.
    json objects = shape.driveFirst
                       ? json::array({track, Obj("Trains", {{"children", trains}}), canvas, drive, hud, roster})
                       : json::array({track, Obj("Trains", {{"children", trains}}), roster, canvas, drive, hud});
    for (const json& o : {sun, coins, sensor}) objects.push_back(o);
    json scene = {{"objects", objects}};
    if (shape.particles) scene["objects"].push_back(sparks);
    return scene;
}

void LevelTest::SetUp() {
    // Unthrottled, so a test sees the drive controller ask for 60 frames a second.
    Application::targetFrameRate = -1;
}

// Errors are joined one per line into the assertion message. A failed ASSERT returns from this
// function only, so the calling test carries on to its next statement.
void LevelTest::Load(const LevelShape& shape) {
    std::vector<std::string> errors;
    bool ok = rr::LoadSceneJson(LevelScene(shape), "level.json", errors);
    std::string all;
    for (auto& e : errors) all += e + "\n";
    ASSERT_TRUE(ok) << all;
}

// Uses RR_ASSERT because the googletest ASSERT macros need a function that returns void. The
// message carries the resolver's own reason.
GameObject* LevelTest::Obj(const std::string& path) {
    std::string err;
    GameObject* g = rr::ResolvePath(path, nullptr, nullptr, err);
    RR_ASSERT(g, "test level has no " + path + ": " + err);
    return g;
}

// Has to be constructed inside a running test, since the folder name takes the current test's
// name. The process id keeps test processes that run at the same time out of each other's folders.
SceneFolder::SceneFolder(int levels, const LevelShape& shape) {
    namespace fs = std::filesystem;
    dir = fs::temp_directory_path() / ("rr_level_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir / "scenes");
    json build = {{"scenes", {"Boot", "Menu"}}};
    // Each temporary stream closes at the end of its statement, so the file is complete on disk
    // before the build list is read below.
    std::ofstream(dir / "scenes/Boot.json") << json{{"objects", {{{"name", "BootRoot"}}}}}.dump();
    std::ofstream(dir / "scenes/Menu.json") << json{{"objects", {{{"name", "MenuRoot"}}}}}.dump();
    // Levels count from 1 and are listed after Boot and Menu. A marker object named Level1, Level2
    // and so on makes otherwise identical scenes distinguishable.
    for (int i = 1; i <= levels; ++i) {
        std::string name = "Railway Track" + std::to_string(i);
        build["scenes"].push_back(name);
        json scene = LevelScene(shape);
        scene["objects"].push_back({{"name", "Level" + std::to_string(i)}});
        std::ofstream(dir / "scenes" / (name + ".json")) << scene.dump();
    }
    std::ofstream(dir / "build.json") << build.dump();
    // The order matters: the asset directory must point at the new folder before the build list is
    // loaded from it.
    rr::SetAssetDir(dir.string());
    std::string err;
    RR_ASSERT(SceneManager::LoadBuildList(err), err);
    SceneManager::Install();
}

// Stops the asset directory from naming this folder before the folder and its contents are
// deleted.
SceneFolder::~SceneFolder() {
    rr::SetAssetDir("");
    std::filesystem::remove_all(dir);
}
}  // namespace leveltest
