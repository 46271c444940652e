// Whole runs: the headless clock, run length, dumps that repeat byte for byte, the data folder,
// the first scene, --stats and the backend choice.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/app.h"
#include "app/backend_factory.h"
#include "app_runner.h"
#include "backend/headless/headless_backend.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"

namespace {
using namespace apptest;

// Starts the whole program with a command line and judges it by its exit status, its output, its
// files and the JSON dump it writes at the end. Most tests go through Headless and RunInProcess,
// so statics, the asset folder and environment variables are shared with the test program, and a
// test that changes the last two puts them back itself. The repeatability test uses child
// processes instead, because there no state may pass from one run to the next.
class RunTest : public AppTest {};

// The test scene, then its Back to the menu: every kind of step on the way, and dumps at several
// points.
const char* kTour =
    "# tour of the test scene\n"
    "1.25 click Pad\n"
    "+0.1 press Knob\n"
    "frame 90 release Knob\n"
    "+0.1 slider Knob 0.4\n"
    "+0.1 drag Knob 3 4\n"
    "+0.1 call Progress PlaceholderCounter.Add 7\n"
    "+0.1 key tap Escape\n"
    "2.5 dump\n"
    "3 click Back\n"
    "+0.5 dump\n"
    "+0.5 quit\n";

TEST_F(RunTest, SameScriptGivesByteIdenticalDumps) {
    std::string script = Script("tour.txt", kTour);
    // The file names carry the frame of each scripted dump: 2.5 s at 60 frames a second is frame
    // 150, and the dump half a second after the click at 3 s is frame 210. The order matters, as
    // first[0] is the final dump, first[1] the test scene and first[2] the menu.
    std::vector<std::string> names = {"end.json", "end-frame150.json", "end-frame210.json"};
    std::vector<std::string> first;
    for (int run = 0; run < 2; ++run) {
        fs::path out = dir / ("run" + std::to_string(run));
        fs::create_directories(out);
        // Separate processes and fresh data folders: nothing carries over between the runs.
        Result r = RunBinary({"--headless", "--scene", "Test", "--data-dir", (out / "data").string(), "--script",
                              script, "--dump", (out / "end.json").string()},
                             out);
        ASSERT_EQ(r.status, 0) << r.err;
        for (size_t i = 0; i < names.size(); ++i) {
            std::string text = ReadFile(out / names[i]);
            // ReadFile returns an empty string for a file that does not exist, so without this
            // check two absent dumps would count as identical.
            ASSERT_FALSE(text.empty()) << names[i];
            if (run == 0)
                first.push_back(text);
            else
                EXPECT_EQ(text, first[i]) << names[i] << " differs between runs";
        }
    }
    // The dumps say what happened on the tour.
    json mid = json::parse(first[1]);
    EXPECT_EQ(mid["scene"]["name"], "Test");
    std::string err;
    // The runs took place in child processes, so this process has to load the build list itself
    // before it asks for an index.
    ASSERT_TRUE(SceneManager::LoadBuildList(err)) << err;
    EXPECT_EQ(mid["scene"]["buildIndex"], SceneManager::BuildIndexOf("Test"));
    EXPECT_EQ(mid["frame"], 150);
    EXPECT_DOUBLE_EQ(mid["unscaledTime"].get<double>(), 2.5);
    EXPECT_EQ(mid["timeScale"], 1.0);
    EXPECT_EQ(mid["prefs"]["test_visits"], 18);  // 1 on start, 10 from the Pad's click, 7 called
    EXPECT_TRUE(mid["statics"].contains("Util.TrainIndex"));
    json pad = ObjectAt(mid, "/Canvas/Pad");
    EXPECT_EQ(pad["position"], json::array({480.0, 270.0, 0.0}));
    EXPECT_EQ(pad["activeSelf"], true);
    EXPECT_EQ(pad["tag"], "Untagged");
    json hidden = ObjectAt(mid, "/Canvas/Hidden");
    EXPECT_EQ(hidden["activeSelf"], false);
    EXPECT_EQ(hidden["activeInHierarchy"], false);
    json knob = FieldsOf(mid, "/Canvas/Panel/Knob", "PlaceholderPad");
    EXPECT_EQ(knob["held"], false);
    EXPECT_FLOAT_EQ(knob["value"].get<float>(), 0.4f);
    EXPECT_EQ(knob["dragged"], json::array({3.0, 4.0}));
    json back = json::parse(first[2]);
    EXPECT_EQ(back["scene"]["name"], "Menu");
    EXPECT_EQ(back["prefs"]["setValues"], 1) << "the menu's showroom seeds the train locks on its first start";
    EXPECT_EQ(ObjectAt(back, "/Canvas/MainMenu")["activeInHierarchy"], true);
    // ObjectAt gives null for a path that is not in the dump, which here shows that the test scene
    // was unloaded.
    EXPECT_TRUE(ObjectAt(back, "/Canvas/Pad").is_null());
    json end = json::parse(first[0]);
    // The script quits at 3 + 0.5 + 0.5 = 4 s, and 4 × 60 = 240 frames.
    EXPECT_EQ(end["frame"], 240);
}

TEST_F(RunTest, HeadlessFramesAdvanceByTheFixedFrameTime) {
    struct Case {
        std::vector<std::string> limit;
        long long frames;
        double seconds;
    };
    // Frames times frame time gives the seconds: 30 × 0.05 = 1.5, and 2 s at 0.25 make 8 frames.
    // Without --dt a frame is 1/60 s, so 1 s is 60 frames. In the last case 3000 × 0.2 ties the
    // default length to 600 s.
    const std::vector<Case> cases = {
        {{"--frames", "30", "--dt", "0.05"}, 30, 1.5},
        {{"--seconds", "2", "--dt", "0.25"}, 8, 2.0},
        {{"--seconds", "1"}, 60, 1.0},
        {{"--frames", "0"}, 0, 0.0},
        // Nothing ends this run, so the headless default length does.
        {{"--dt", "0.2"}, 3000, rr::kDefaultHeadlessSeconds},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--scene", "Test", "--dump", (dir / "d.json").string()};
        args.insert(args.end(), c.limit.begin(), c.limit.end());
        Result r = RunInProcess(Headless(args));
        // The cases share one dump name, so a failed run must end the test here, or the dump of
        // the case before could be read as its own.
        ASSERT_EQ(r.status, 0) << r.err;
        json d = Dump("d.json");
        EXPECT_EQ(d["frame"], c.frames) << c.limit[0];
        // Steps such as 0.05 or 1/60 have no exact binary form, so the times are compared with a
        // tolerance.
        EXPECT_NEAR(d["unscaledTime"].get<double>(), c.seconds, 1e-6) << c.limit[0];
        EXPECT_NEAR(d["time"].get<double>(), c.seconds, 1e-6) << c.limit[0];
    }
}

TEST_F(RunTest, PrefsAndLogLiveInTheDataFolder) {
    fs::path data = dir / "data";
    WriteFile(data / "prefs.json", R"({"policy": 1})");  // the privacy notice was accepted before
    // Both visits use the same data folder, so the second finds the prefs that the first one
    // saved.
    for (int visit = 1; visit <= 2; ++visit) {
        Result r = RunInProcess(Headless({"--frames", "40", "--dump", (dir / "d.json").string()}));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Dump("d.json")["scene"]["name"], "Menu");
        EXPECT_EQ(Dump("d.json")["prefs"]["setValues"], 1);
        // The second start reads the seeded locks back instead of seeding them again.
        const std::string log = ReadFile(data / "railrun.log");
        // Compares two truths: the line must be absent after visit 1 and present after visit 2.
        EXPECT_EQ(log.find("[info] caling\n") != std::string::npos, visit == 2) << log;
    }
    EXPECT_TRUE(fs::exists(data / "prefs.json"));
    std::string log = ReadFile(data / "railrun.log");
    EXPECT_NE(log.find("[info] Ads: initialising the ad service\n"), std::string::npos) << log;

    fs::path own = dir / "own.log";
    Result r = RunInProcess(Headless({"--frames", "40", "--log", own.string()}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(ReadFile(own).find("[info] caling"), std::string::npos) << "the menu ran, logging to the named file";

    // The default folder follows XDG_DATA_HOME.
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied at once, because the pointer from getenv may no longer be valid after the setenv
    // below.
    std::string keep = saved ? saved : "";
    ::setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
    // Headless() is not used here, since it adds --data-dir and the default folder would never be
    // chosen.
    r = RunInProcess({"--headless", "--scene", "Menu", "--frames", "40"});  // the menu writes prefs
    if (saved)
        ::setenv("XDG_DATA_HOME", keep.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    // Checked after the variable is restored, because a failing ASSERT leaves the test at once.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir / "xdg" / "railrun" / "prefs.json"));
}

TEST_F(RunTest, FirstSceneByNameOrIndexAndUnknownOnesGoToTheMenu) {
    struct Case {
        std::string scene;
        std::string expect;
        bool note;
    };
    // Indexes follow the build list: the test scene's own, and the first one past its end.
    std::string err;
    ASSERT_TRUE(SceneManager::LoadBuildList(err)) << err;
    const std::string test = std::to_string(SceneManager::BuildIndexOf("Test"));
    // Indexes start at 0, so the size of the list is the first index without a scene.
    const std::string past = std::to_string(SceneManager::buildList().size());
    const std::vector<Case> cases = {
        {"", "Startup", false},         {"0", "Startup", false}, {test, "Test", false},     {"Test", "Test", false},
        {"2", "Railway Track1", false}, {"Menu", "Menu", false}, {"Nowhere", "Menu", true}, {past, "Menu", true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--frames", "1", "--dump", (dir / "d.json").string()};
        // An empty name stands for leaving --scene out, which tests the default first scene.
        if (!c.scene.empty()) args.insert(args.end(), {"--scene", c.scene});
        Result r = RunInProcess(Headless(args));
        // An unknown scene is not an error: the run still ends with 0 and tells of the change in a
        // note on stderr.
        ASSERT_EQ(r.status, 0) << c.scene << ": " << r.err;
        EXPECT_EQ(Dump("d.json")["scene"]["name"], c.expect) << c.scene;
        EXPECT_EQ(r.err.find("note:") != std::string::npos, c.note) << c.scene << ": " << r.err;
    }
}

TEST_F(RunTest, BrokenStartupSceneStopsTheRun) {
    fs::path assets = dir / "assets";
    WriteFile(assets / "build.json", R"({"scenes": ["Startup", "Menu"]})");
    WriteFile(assets / "scenes" / "Startup.json",
              R"({"objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})");
    WriteFile(assets / "scenes" / "Menu.json", R"({"objects": []})");
    rr::SetAssetDir(assets.string());
    Result r = RunInProcess(Headless({"--frames", "10", "--dump", (dir / "d.json").string()}));
    // Reset right after the run, since this fixture has no TearDown that would do it and later
    // tests need the real assets.
    rr::SetAssetDir("");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Startup.json"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("NoSuchThing"), std::string::npos) << r.err;
    // The dump is written even when the run fails, and frame 1 out of the 10 asked for shows the
    // early stop.
    EXPECT_EQ(Dump("d.json")["frame"], 1);  // it stopped in the first frame
}

TEST_F(RunTest, StatsReportFramesAndLogicRenderAndFrameTimes) {
    Result r = RunInProcess(Headless({"--frames", "25", "--stats"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(" 25 frames\n"), std::string::npos) << r.out;
    for (const char* part : {"logic:", "render:", "frame:"}) {
        size_t at = r.out.find(part);
        ASSERT_NE(at, std::string::npos) << r.out;
        // Cuts out the text from the label to the end of its line, so that both figures must stand
        // on that label's own line.
        std::string line = r.out.substr(at, r.out.find('\n', at) - at);
        EXPECT_NE(line.find("median "), std::string::npos) << line;
        EXPECT_NE(line.find("p99 "), std::string::npos) << line;
    }
    Result quiet = RunInProcess(Headless({"--frames", "5"}));
    EXPECT_TRUE(quiet.out.empty());
}

TEST_F(RunTest, WindowModeWithoutAWindowBackendRunsHeadlessWithANote) {
    struct Env {
        const char* name;
        std::string saved;
        // Tells a variable that was unset from one that was set but empty, so each can be put back
        // as it was.
        bool had;
    };
    std::vector<Env> env = {{"DISPLAY", "", false}, {"WAYLAND_DISPLAY", "", false}, {"SDL_VIDEODRIVER", "", false}};
    for (auto& e : env)
        if (const char* v = std::getenv(e.name)) e.saved = v, e.had = true;

    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    // A display that cannot be reached: with a window backend in the build, its video driver fails.
    ::setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    rr::BackendConfig cfg;
    cfg.frameTime = 0.04;
    rr::BackendChoice none = rr::CreateBackend(cfg);
    EXPECT_TRUE(none.headless);
    EXPECT_TRUE(none.note.empty()) << none.note;  // no display: headless is simply right
    // The frame time from the configuration has to reach the choice unchanged.
    EXPECT_DOUBLE_EQ(none.frameTime, 0.04);
    EXPECT_NE(dynamic_cast<HeadlessBackend*>(none.backend.get()), nullptr);

    ::setenv("WAYLAND_DISPLAY", "wayland-9", 1);
    // A display is now named but cannot be used, so falling back to headless has to be explained
    // in the note.
    rr::BackendChoice wanted = rr::CreateBackend(cfg);
    EXPECT_TRUE(wanted.headless);
    EXPECT_FALSE(wanted.note.empty());
    cfg.headless = true;
    // Headless was asked for this time, so there is nothing to explain although WAYLAND_DISPLAY is
    // still set.
    EXPECT_TRUE(rr::CreateBackend(cfg).note.empty());

    // Built without Headless(), which would add --headless and bypass the fallback. It must run
    // before the variables are restored below.
    Result r =
        RunInProcess({"--data-dir", (dir / "data").string(), "--frames", "3", "--dump", (dir / "d.json").string()});
    for (auto& e : env)
        if (e.had)
            ::setenv(e.name, e.saved.c_str(), 1);
        else
            ::unsetenv(e.name);
    // The first ASSERT comes after the restore, so a failure cannot leave the changed environment
    // to later tests.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("running headless"), std::string::npos) << r.err;
    EXPECT_EQ(Dump("d.json")["frame"], 3);
}
}  // namespace
