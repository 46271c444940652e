// Scenario tests: each script in this folder is a player's session with a level, run through the
// built program headless in a process of its own (the game's carried globals start fresh); the
// dumps the session writes are checked here.
//
// The scripts wait for the game's own moments (on deadend, on win, on failpanel, on loaded...) and
// name the run's scratch folder as {out}; the events the game went through, with their frames and
// times, are read back from the dumps. The per-level cases run on every level of the build list;
// what they expect of a level (the wrong turn's key, the buffer stops each drive meets) is read
// from the level's own data, a dump of its first frame walked along the track (level_route.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_runner.h"
#include "engine/assets/assets.h"
#include "engine/build_list.h"
#include "engine/render/mesh.h"
#include "game/art/scenery.h"
#include "level_route.h"
#include "session.h"

namespace {
using namespace apptest;
using scenetest::Coins;
using scenetest::Drive;
using scenetest::DriveEnd;
using scenetest::EventNamesOf;
using scenetest::EventOf;
using scenetest::EventsOf;
using scenetest::EventTime;
using scenetest::kFrame;
using scenetest::PendingOf;

// The single-level cases play the first level: they use what it has (the weather button, a buffer
// stop at the end of its main line, the station's coins, its train 2) and name it.
const char* const kFirstLevel = "Railway Track1";
// The fail panel comes 2 s of game time after a dead end, and then 0.25 s of real time.
constexpr double kFailDelay = 2.25;

fs::path ScriptDir() { return fs::path(__FILE__).parent_path(); }

bool Active(const json& dump, const std::string& path) { return scenetest::Visible(dump, path); }

json Hud(const json& dump) { return FieldsOf(dump, "/Canvas", "TrainInputController"); }

using Names = std::vector<std::string>;

// The whole train is along the platform of the station whose parking zone is `zone`: each
// vehicle, seen along the line from the station's origin, lies between the platform's ends. The
// train stands on a straight, so the line runs from its last wagon to its locomotive.
void ExpectTrainAlongThePlatform(const json& dump, const std::string& zone, const std::string& train,
                                 const std::string& set) {
    auto at = [&](const std::string& path) {
        json p = ObjectAt(dump, path)["position"];
        return Vec3(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
    };
    auto half = [](const char* model) {
        auto m = rr::Assets::Find<Mesh>(model);
        return m ? std::max(-m->boundsMin.z, m->boundsMax.z) : 0.0f;
    };
    const Vec3 station = at(zone.substr(0, zone.rfind('/'))), loco = at(train + "/Locomotive");
    const Vec3 dir = glm::normalize(loco - at(train + "/Wagons/" + set + "/Wagon3"));
    std::vector<std::pair<std::string, float>> vehicles = {{train + "/Locomotive", half("locomotive")}};
    for (const char* w : {"/Wagon1", "/Wagon2", "/Wagon3"})
        vehicles.push_back({train + "/Wagons/" + set + w, half("coach")});
    for (auto& [path, h] : vehicles) {
        ASSERT_GT(h, 5.0f) << path;
        float along = glm::dot(at(path) - station, dir);
        EXPECT_GT(along - h, -art::kPlatformLength / 2) << path << " stands off the platform's near end";
        EXPECT_LT(along + h, art::kPlatformLength / 2) << path << " stands off the platform's far end";
    }
}

// Each fail panel of a session came the fail delay after the dead end before it.
void ExpectFailPanelsAfterTheDelay(const json& d) {
    std::vector<json> ends = EventsOf(d, "deadend"), panels = EventsOf(d, "failpanel");
    ASSERT_EQ(panels.size(), ends.size());
    for (size_t i = 0; i < ends.size(); ++i)
        EXPECT_NEAR(panels[i]["time"].get<double>() - ends[i]["time"].get<double>(), kFailDelay, kFrame + 1e-6)
            << "fail panel " << i + 1;
}

class ScenarioTest : public AppTest {
protected:
    // Words a script may use besides {out}, such as {wrongturn}.
    std::map<std::string, std::string> words;

    // Runs the program headless on a level with a script of this folder (none when `name` is
    // empty); returns the final dump.
    json Run(const std::string& level, const std::string& name, std::vector<std::string> more,
             Result* result = nullptr) {
        std::vector<std::string> args = {"--scene", level, "--dump", (dir / "end.json").string()};
        if (!name.empty()) {
            std::string text = ReadFile(ScriptDir() / name);
            EXPECT_FALSE(text.empty()) << "no script " << name;
            fs::path file = dir / "session.txt";
            WriteFile(file, scenetest::SessionText(text, dir.string(), words));
            args.insert(args.end(), {"--script", file.string()});
        }
        args.insert(args.end(), more.begin(), more.end());
        Result r = RunBinary(Headless(args), dir);
        if (result) *result = r;
        EXPECT_EQ(r.status, 0) << level << ": " << r.err;
        EXPECT_EQ(r.err.find("waiting for"), std::string::npos) << "the session was cut short: " << r.err;
        if (r.status != 0 || !fs::exists(dir / "end.json")) return json();
        return Dump("end.json");
    }
};

// Twice the time to cover `metres` from rest at full throttle, and `more` seconds besides: a
// cut-off for a session, not a time it must keep.
std::string CutOff(double metres, double more) {
    return scenetest::Seconds(more + 2 * scenetest::SecondsToCover(metres));
}

// Each level's tests run as their own cases, so they can run side by side.
class LevelScenarioTest : public ScenarioTest, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        Result r =
            RunBinary(Headless({"--scene", level(), "--frames", "1", "--dump", (dir / "first.json").string()}), dir);
        ASSERT_EQ(r.status, 0) << r.err;
        scenetest::LevelRoute route(Dump("first.json"));
        ASSERT_EQ(route.error(), "");
        startLine = route.startSpline();
        noTurn = route.DriveWithTurn("none");
        way = route.DriveAsShown();
        if (noTurn.signs.empty()) return;  // no junction on the way: the cases of a wrong turn skip
        // The key of the turn the level's first junction sign does not show, and the branch
        // (ending in a buffer stop) it leads onto.
        const scenetest::TurnName wrong = scenetest::OtherTurn(route.ShownTurn(noTurn.signs.front()));
        words["wrongturn"] = scenetest::TurnKey(wrong);
        wrongTurn = route.DriveWithTurn(wrong);
        ASSERT_EQ(wrongTurn.end, DriveEnd::DeadEnd) << level() << ": the wrong turn leads to " << Describe(wrongTurn);
        ASSERT_NE(wrongTurn.lastSpline(), noTurn.lastSpline());
    }
    // True when the level has a junction on the way, and so a wrong turn.
    bool hasWrongTurn() const { return !noTurn.signs.empty(); }
    std::string level() const { return GetParam(); }
    std::string wrongBranch() const { return wrongTurn.lastSpline(); }

    std::string startLine;  // the spline the train starts on
    Drive noTurn, wrongTurn, way;
};

INSTANTIATE_TEST_SUITE_P(Levels, LevelScenarioTest, ::testing::ValuesIn(rrtest::BuildListLevels()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return rrtest::LevelTestName(info.param);
                         });

// The autoplay driver wins the level: 100 coins, the world frozen, confetti 1 s and the
// level-complete panel 4 s of real time after the win (not before), and next leads on, from the
// last level back to the menu.
TEST_P(LevelScenarioTest, AutoplayWinsAndNextLeadsOn) {
    Result r;
    ASSERT_EQ(way.end, DriveEnd::Station) << level() << ": the signs lead to " << Describe(way);
    json end = Run(level(), "win.txt", {"--autoplay", "--seconds", CutOff(way.metres, 60)}, &r);
    ASSERT_FALSE(end.is_null());
    EXPECT_NE(r.out.find("autoplay: won " + level()), std::string::npos) << r.out;
    const double win = EventTime(end, "win");
    ASSERT_GT(win, 0) << "the level was not won";
    EXPECT_EQ(EventNamesOf(end, {"win", "deadend", "failpanel", "revive"}), Names{"win"});

    json before = Dump("before_win.json"), soon = Dump("before_confetti.json"), confetti = Dump("confetti.json"),
         waiting = Dump("before_complete.json"), complete = Dump("complete.json");
    // The gauge filled while the session dumped every 0.05 s: the last of those is the last frame
    // before the win.
    EXPECT_LE(before["unscaledTime"].get<double>(), win);
    EXPECT_GT(before["unscaledTime"].get<double>(), win - 0.05 - kFrame);
    EXPECT_TRUE(EventsOf(before, "win").empty());
    EXPECT_EQ(Coins(soon) - Coins(before), 100);
    EXPECT_EQ(soon["timeScale"], 0);
    ExpectTrainAlongThePlatform(before, way.at, "/Trains/Train0", "Passenger");
    EXPECT_DOUBLE_EQ(soon["time"].get<double>(), win) << "scaled time stands still from the win on";
    EXPECT_DOUBLE_EQ(complete["time"].get<double>(), win);
    // Both of the win's routines wait in real time: the confetti for 1 s, the panel for 4 s.
    std::multiset<double> dues;
    for (const json& p : PendingOf(soon, "routines", "/Canvas", "GameHudController"))
        if (p["wait"] == "realtime") dues.insert(p["until"].get<double>() - win);
    ASSERT_EQ(dues.size(), 2u) << soon["pending"];
    EXPECT_NEAR(*dues.begin(), 1, 1e-5);
    EXPECT_NEAR(*dues.rbegin(), 4, 1e-5);
    EXPECT_FALSE(Active(soon, "/Canvas/Controlls")) << "the driving controls go away on a win";
    EXPECT_FALSE(Active(soon, "/Canvas/Confetti"));
    EXPECT_TRUE(Active(confetti, "/Canvas/Confetti"));
    EXPECT_FALSE(Active(waiting, "/Canvas/LevelComplete"));
    EXPECT_TRUE(Active(complete, "/Canvas/LevelComplete"));
    EXPECT_EQ(FieldsOf(complete, "/Canvas/LevelComplete/Reward", "Text")["text"], "100");

    json next = Dump("next.json");
    // Next leads to the level after this one in the build list, and from the last level to the menu.
    const std::vector<std::string> levels = rrtest::BuildListLevels();
    const auto here = std::find(levels.begin(), levels.end(), level());
    ASSERT_NE(here, levels.end());
    const bool last = here + 1 == levels.end();
    const std::string after = last ? "Menu" : *(here + 1);
    EXPECT_EQ(next["scene"]["name"], after);
    EXPECT_EQ(next["statics"]["Util.selectedlevel"], rrtest::LevelNumber(level()) + 1);
    json loaded = EventOf(next, "loaded", 2);
    ASSERT_FALSE(loaded.is_null()) << "next loads a scene";
    EXPECT_EQ(loaded["detail"], after);
    EXPECT_GT(loaded["time"].get<double>(), win + 4.3);
    if (!last) {
        EXPECT_EQ(next["timeScale"], 1) << "the next level runs";
    }
}

// Throttle open and no turn pressed: the main line ends at a buffer stop. Every follower stops and
// the engine goes quiet at once; the fail panel follows 2 s of game time plus 0.25 s of real time
// later, not before; restart reloads the same level from its start.
TEST_P(LevelScenarioTest, NoTurnEndsInADeadEndAndRestartReloads) {
    if (noTurn.end != DriveEnd::DeadEnd)
        GTEST_SKIP() << "no buffer stop on the line taken with no turn: " << Describe(noTurn);
    json end = Run(level(), "no_turn.txt", {"--seconds", CutOff(noTurn.metres, 30)});
    ASSERT_FALSE(end.is_null());
    EXPECT_EQ(EventNamesOf(end), (Names{"loaded", "deadend", "failpanel", "loaded"}));
    json crash = EventOf(end, "deadend");
    ASSERT_FALSE(crash.is_null()) << "the train never reached a dead end";
    EXPECT_EQ(crash["detail"], noTurn.at) << "the buffer stop of the line taken with no turn";
    ExpectFailPanelsAfterTheDelay(end);

    json hit = Dump("crash.json");
    // The fail panel is the HUD's delayed call, 2 s of game time after the crash.
    std::vector<json> calls = PendingOf(hit, "delayedCalls", "/Canvas", "GameHudController");
    ASSERT_EQ(calls.size(), 1u) << hit["pending"];
    EXPECT_EQ(calls[0]["method"], "show_fail");
    EXPECT_NEAR(calls[0]["due"].get<double>(), crash["time"].get<double>() + 2, 1e-5);
    json tic = Hud(hit);
    ASSERT_FALSE(tic.is_null());
    EXPECT_TRUE(tic["isLevelFailed"].get<bool>());
    EXPECT_GT(tic["currentSpeed"].get<double>(), 10) << "the speedometer keeps the last speed";
    ASSERT_EQ(tic["splineControllers"].size(), 13u);
    for (auto& path : tic["splineControllers"])
        EXPECT_EQ(FieldsOf(hit, path.get<std::string>(), "SplineFollower")["speed"], 0) << path;
    EXPECT_EQ(FieldsOf(hit, "/Canvas", "AudioSource")["volume"], 0);
    EXPECT_EQ(hit["timeScale"], 1) << "a failed run does not freeze time";

    EXPECT_FALSE(Active(Dump("before_fail.json"), "/Canvas/LevelFailed"));
    EXPECT_TRUE(Active(Dump("failed.json"), "/Canvas/LevelFailed"));

    json again = Dump("restart.json");
    EXPECT_EQ(again["scene"]["name"], level());
    EXPECT_EQ(EventOf(again, "loaded", 2)["detail"], level()) << "restart built the level again";
    EXPECT_FALSE(Active(again, "/Canvas/LevelFailed"));
    EXPECT_FALSE(Hud(again)["isLevelFailed"].get<bool>());
    EXPECT_EQ(FieldsOf(again, "/Canvas/Controlls/Throttle", "Slider")["value"], 0);
    EXPECT_EQ(FieldsOf(again, "/Trains/Train0/Locomotive", "SplineFollower")["spline"], startLine);
}

// What a revive must give back, read from a dump: the fail panel gone, the run open again with
// the throttle shut, every follower of the chosen train at rest, and every coin group out.
void ExpectRevived(const json& d, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_FALSE(Active(d, "/Canvas/LevelFailed"));
    EXPECT_FALSE(Hud(d)["isLevelFailed"].get<bool>());
    EXPECT_EQ(FieldsOf(d, "/Canvas/Controlls/Throttle", "Slider")["value"], 0);
    json tic = Hud(d);
    EXPECT_EQ(tic["currentSpeed"], 0);
    for (auto& path : tic["splineControllers"])
        EXPECT_EQ(FieldsOf(d, path.get<std::string>(), "SplineFollower")["speed"], 0) << path;
    for (auto& o : d["objects"]) {
        if (o["tag"] != "coins") continue;
        EXPECT_TRUE(o["activeInHierarchy"].get<bool>()) << o["path"];
    }
}

// Where each follower of the chosen train stands: its spline and its position.
std::vector<std::pair<std::string, double>> Followers(const json& d) {
    std::vector<std::pair<std::string, double>> out;
    json tic = Hud(d);
    for (auto& path : tic["splineControllers"]) {
        json f = FieldsOf(d, path.get<std::string>(), "SplineFollower");
        out.emplace_back(f["spline"].get<std::string>(), f["position"].get<double>());
    }
    return out;
}

// Every junction flag of the level, by control point.
std::map<std::string, bool> Flags(const json& d) {
    std::map<std::string, bool> out;
    for (auto& o : d["objects"])
        for (auto& c : o["components"])
            if (c["type"] == "JunctionControl") out[o["path"].get<std::string>()] = c["fields"]["junction"].get<bool>();
    return out;
}

// The coins still lying along the track.
int CoinsLeft(const json& d) {
    int n = 0;
    for (auto& o : d["objects"])
        for (auto& c : o["components"])
            if (c["type"] == "Coins_pickup") ++n;
    return n;
}

// The turn the sign does not show, its dead end, and the revive once the fail panel is up: the
// train is back on the line it started on, at the recorded start, with the throttle shut; the
// coin groups the junction sign hid are out again, collected coins stay collected and the balance
// is untouched. The autoplay driver, which left that run to the player, then opens the throttle,
// takes the turn the panel shows and wins.
TEST_P(LevelScenarioTest, ReviveAfterADeadEndAndTheAutoplayWinsFromThere) {
    if (!hasWrongTurn()) GTEST_SKIP() << "no junction on the way, so no wrong turn";
    Result r;
    json end =
        Run(level(), "revive_win.txt", {"--autoplay", "--seconds", CutOff(wrongTurn.metres + way.metres, 80)}, &r);
    ASSERT_FALSE(end.is_null());
    EXPECT_EQ(EventNamesOf(end), (Names{"loaded", "deadend", "failpanel", "revive", "win"}));
    EXPECT_EQ(EventOf(end, "deadend")["detail"], wrongTurn.at) << "the branch's buffer stop";
    ExpectFailPanelsAfterTheDelay(end);

    json hit = Dump("crash.json"), failed = Dump("failed.json"), revived = Dump("revived.json");
    EXPECT_EQ(FieldsOf(hit, "/Trains/Train0/Locomotive", "SplineFollower")["spline"], wrongBranch());
    EXPECT_TRUE(Active(failed, "/Canvas/LevelFailed"));
    ExpectRevived(revived, "after the revive");
    json roster = FieldsOf(revived, "/Trains", "Trainselection");
    json start = roster["trainSplines"][0]["splinepositions"];
    json loco = FieldsOf(revived, "/Trains/Train0/Locomotive", "SplineFollower");
    EXPECT_EQ(loco["spline"], startLine) << "back off the branch, onto the start line";
    EXPECT_DOUBLE_EQ(loco["position"].get<double>(), start[0].get<double>());
    EXPECT_EQ(Coins(revived), Coins(failed)) << "a revive pays nothing and takes nothing";
    EXPECT_EQ(CoinsLeft(revived), CoinsLeft(failed)) << "collected coins do not come back";
    if (!ObjectAt(revived, "/Track/MainCoins").is_null()) {
        EXPECT_FALSE(Active(hit, "/Track/MainCoins")) << "the junction sign hides the coins to the buffer stop";
        EXPECT_TRUE(Active(revived, "/Track/MainCoins"));
    }

    EXPECT_EQ(end["timeScale"], 0) << level() << ": not won after the revive";
    EXPECT_TRUE(Active(end, "/Canvas/LevelComplete"));
    EXPECT_NE(r.out.find("autoplay: won " + level()), std::string::npos) << r.out;
    EXPECT_GE(Coins(end) - Coins(revived), 100);
}

// A second dead end after a revive fails the run again (the panel after the same delay), and the
// second revive brings every follower back to the very spline and position the first one did,
// with the junction flags the wrong turn armed back as the level starts them; the balance is
// untouched by either revive.
TEST_P(LevelScenarioTest, ASecondDeadEndFailsAgainAndASecondReviveReturnsToTheSameStart) {
    if (!hasWrongTurn()) GTEST_SKIP() << "no junction on the way, so no wrong turn";
    json end = Run(level(), "revive_twice.txt", {"--seconds", CutOff(2 * wrongTurn.metres, 40)});
    ASSERT_FALSE(end.is_null());
    EXPECT_EQ(EventNamesOf(end, {"deadend", "failpanel", "revive"}),
              (Names{"deadend", "failpanel", "revive", "deadend", "failpanel", "revive"}));
    ASSERT_GT(EventTime(end, "deadend", 2), EventTime(end, "deadend") + 3) << "no second dead end after the revive";
    for (int n : {1, 2}) EXPECT_EQ(EventOf(end, "deadend", n)["detail"], wrongTurn.at) << n;
    ExpectFailPanelsAfterTheDelay(end);
    EXPECT_GT(EventTime(Dump("revived.json"), "revive"), 0) << "the first revive is listed by then";

    json failed = Dump("failed.json"), revived = Dump("revived.json"), hit2 = Dump("crash2.json"),
         failed2 = Dump("failed2.json"), revived2 = Dump("revived2.json");
    EXPECT_TRUE(Active(failed, "/Canvas/LevelFailed"));
    ExpectRevived(revived, "after the first revive");
    EXPECT_TRUE(Hud(hit2)["isLevelFailed"].get<bool>());
    EXPECT_FALSE(Active(Dump("before_fail2.json"), "/Canvas/LevelFailed"));
    EXPECT_TRUE(Active(failed2, "/Canvas/LevelFailed")) << "the second dead end fails the run again";
    ExpectRevived(revived2, "after the second revive");

    auto first = Followers(revived), second = Followers(revived2);
    ASSERT_EQ(first.size(), 13u);
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(second[i].first, first[i].first) << "follower " << i;
        EXPECT_DOUBLE_EQ(second[i].second, first[i].second) << "follower " << i;
    }
    EXPECT_EQ(FieldsOf(hit2, "/Trains/Train0/Locomotive", "SplineFollower")["spline"], wrongBranch());
    EXPECT_EQ(first[0].first, startLine);
    EXPECT_EQ(Flags(hit2), Flags(Dump("crash.json"))) << "the second wrong turn arms the same junction";
    for (const json* d : {&revived, &revived2}) {
        std::map<std::string, bool> flags = Flags(*d);
        EXPECT_GE(flags.size(), 4u);
        for (auto& [path, armed] : flags) EXPECT_FALSE(armed) << path << " is armed after a revive";
    }
    std::map<std::string, bool> armed = Flags(hit2);
    EXPECT_EQ(std::count_if(armed.begin(), armed.end(), [](auto& f) { return f.second; }), 2)
        << "the wrong turn armed its two control points";
    EXPECT_EQ(Coins(revived), Coins(failed));
    EXPECT_EQ(Coins(revived2), Coins(failed2));
    EXPECT_EQ(CoinsLeft(revived2), CoinsLeft(failed2));
}

// The rain and snow flags belong to the game, not to the level: a restart brings back the level's
// own look (the weather button's next step is the cloudy day again) but it goes on raining, or
// snowing, as before.
TEST_F(ScenarioTest, RainAndSnowOutliveARestart) {
    const std::string level = kFirstLevel;
    json end = Run(level, "weather_restart.txt", {"--seconds", "150"});
    ASSERT_FALSE(end.is_null());
    EXPECT_EQ(EventNamesOf(end, {"deadend", "failpanel", "loaded"}),
              (Names{"loaded", "deadend", "failpanel", "loaded", "deadend", "failpanel", "loaded"}));
    ASSERT_GT(EventTime(end, "deadend", 2), EventTime(end, "deadend") + 3);
    auto flags = [](const json& d) {
        return std::make_pair(d["statics"]["GameHudController.for_rain"].get<bool>(),
                              d["statics"]["GameHudController.for_snow"].get<bool>());
    };
    auto counter = [](const json& d) { return FieldsOf(d, "/Canvas", "GameHudController")["counter"]; };
    using Flags = std::pair<bool, bool>;
    json rain = Dump("rain.json"), restarted = Dump("restarted.json"), dry = Dump("dry.json"), snow = Dump("snow.json"),
         snowAgain = Dump("snow_restarted.json");
    EXPECT_EQ(flags(rain), Flags(true, false));
    EXPECT_EQ(counter(rain), 2);
    EXPECT_EQ(restarted["scene"]["name"], level);
    EXPECT_EQ(flags(restarted), Flags(true, false)) << "the rain goes on after the restart";
    EXPECT_EQ(counter(restarted), 0);
    EXPECT_TRUE(Active(restarted, "/Trains/Train0/Cam0/Rain")) << "and the view shows it";
    EXPECT_EQ(flags(dry), Flags(false, false)) << "the first step is the cloudy day";
    EXPECT_EQ(flags(snow), Flags(false, true));
    EXPECT_EQ(snowAgain["scene"]["name"], level);
    EXPECT_EQ(flags(snowAgain), Flags(false, true)) << "the snow goes on after the restart";
    EXPECT_EQ(counter(snowAgain), 0);
    EXPECT_TRUE(Active(snowAgain, "/Trains/Train0/Cam0/Snow"));
    EXPECT_FALSE(Active(snowAgain, "/Trains/Train0/Cam0/Rain"));
}

// Pausing (the P key) during the fail delay holds the fail panel back until after the resume (P
// again) and the rest of the delay; the menu button from there opens the menu on level selection.
TEST_F(ScenarioTest, PauseDuringTheFailDelayPostponesThePanel) {
    const std::string level = kFirstLevel;
    json end = Run(level, "pause_fail.txt", {"--seconds", "120"});
    ASSERT_FALSE(end.is_null());
    EXPECT_EQ(EventNamesOf(end), (Names{"loaded", "deadend", "failpanel", "loaded"}));
    // One second of the delay before the pause, three seconds paused, the last second of it and
    // the panel's quarter second after the resume.
    EXPECT_NEAR(EventTime(end, "failpanel") - EventTime(end, "deadend"), 1 + 3 + 1 + 0.25, 2 * kFrame);
    json paused = Dump("paused.json");
    EXPECT_EQ(paused["timeScale"], 0);
    EXPECT_TRUE(Active(paused, "/Canvas/Pause"));
    json held = Dump("still_paused.json");
    EXPECT_TRUE(Active(held, "/Canvas/Pause"));
    EXPECT_FALSE(Active(held, "/Canvas/LevelFailed")) << "the fail delay counts game time only";
    json resumed = Dump("resumed.json");
    EXPECT_EQ(resumed["timeScale"], 1);
    EXPECT_FALSE(Active(resumed, "/Canvas/Pause"));
    EXPECT_FALSE(Active(resumed, "/Canvas/LevelFailed"));
    EXPECT_FALSE(Active(Dump("resumed_late.json"), "/Canvas/LevelFailed")) << "a second of the delay was left";
    EXPECT_TRUE(Active(Dump("failed.json"), "/Canvas/LevelFailed/Offer")) << "the revive offer comes first";
    EXPECT_EQ(end["scene"]["name"], "Menu");
    EXPECT_EQ(end["statics"]["UIManager.level_selection_on"], true);
}

// The back key is never dead in a level: Escape pauses and resumes (a press on the pause panel
// resumes and no more, and P and Escape take turns either way round), and on the fail panel it
// works the menu button.
TEST_F(ScenarioTest, TheBackKeyPausesResumesAndLeavesTheFailPanelForTheMenu) {
    const std::string level = kFirstLevel;
    json end = Run(level, "back_key.txt", {"--seconds", "120"});
    ASSERT_FALSE(end.is_null());
    EXPECT_EQ(EventNamesOf(end), (Names{"loaded", "deadend", "failpanel", "loaded"}));
    ExpectFailPanelsAfterTheDelay(end);
    const struct {
        const char* dump;
        bool paused;
    } steps[] = {{"paused.json", true},       {"resumed.json", false},
                 {"paused_by_p.json", true},  {"resumed_by_escape.json", false},
                 {"paused_again.json", true}, {"resumed_by_p.json", false}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.dump);
        json d = Dump(step.dump);
        EXPECT_EQ(d["timeScale"], step.paused ? 0 : 1);
        EXPECT_EQ(Active(d, "/Canvas/Pause"), step.paused);
    }
    EXPECT_TRUE(Active(Dump("failed.json"), "/Canvas/LevelFailed/Offer"));
    json declined = Dump("declined.json");
    EXPECT_TRUE(Active(declined, "/Canvas/LevelFailed/Lost"));
    EXPECT_FALSE(Active(declined, "/Canvas/LevelFailed/Offer"));
    EXPECT_FALSE(Active(declined, "/Canvas/Pause")) << "the pause button under the panel took no key";
    EXPECT_EQ(declined["timeScale"], 1);
    EXPECT_EQ(end["scene"]["name"], "Menu");
    EXPECT_EQ(end["statics"]["UIManager.level_selection_on"], true) << "the menu button, not restart";
}

// On the level-complete panel the back key works the menu button too.
TEST_F(ScenarioTest, TheBackKeyOnTheLevelCompletePanelOpensTheMenu) {
    const std::string level = kFirstLevel;
    json end = Run(level, "win_back_key.txt", {"--autoplay", "--seconds", "150"});
    ASSERT_FALSE(end.is_null());
    EXPECT_EQ(EventNamesOf(end), (Names{"loaded", "win", "loaded"}));
    EXPECT_TRUE(Active(Dump("complete.json"), "/Canvas/LevelComplete"));
    EXPECT_EQ(end["scene"]["name"], "Menu");
    EXPECT_EQ(end["statics"]["UIManager.level_selection_on"], true) << "the menu button, not next";
    EXPECT_TRUE(Active(end, "/Canvas/LevelSelection")) << "the menu opens on the level select";
    EXPECT_EQ(end["prefs"].value("level", 0), 1) << "the win opened level 2";
}

// A train index the roster has no train for (carried from a bigger roster, or set by hand) never
// stops a level: it is named once in the log, train 0 runs with the passenger set, the index
// reads 0 from then on, and the autoplay driver wins.
TEST_F(ScenarioTest, AStaleTrainIndexPlaysTrainZeroAndStillWins) {
    const std::string level = kFirstLevel;
    const fs::path log = dir / "run.log";
    Result r;
    json end =
        Run(level, "", {"--autoplay", "--seconds", "100", "--set", "Util.TrainIndex=9", "--log", log.string()}, &r);
    ASSERT_FALSE(end.is_null());
    EXPECT_EQ(end["timeScale"], 0) << "won";
    EXPECT_NE(r.out.find("autoplay: won " + level), std::string::npos) << r.out;
    EXPECT_EQ(end["statics"]["Util.TrainIndex"], 0);
    for (int t = 0; t < 6; ++t) EXPECT_EQ(Active(end, "/Trains/Train" + std::to_string(t)), t == 0) << "train " << t;
    EXPECT_TRUE(Active(end, "/Trains/Train0/Wagons/Passenger"));
    EXPECT_EQ(Hud(end)["splineControllers"][0], "/Trains/Train0/Locomotive");
    EXPECT_TRUE(Active(end, "/Trains/Train0/Cam0"));
    std::istringstream in(ReadFile(log));
    int named = 0;
    for (std::string line; std::getline(in, line);)
        named += line.rfind("[error] Util.TrainIndex 9 names no train of the roster", 0) == 0;
    EXPECT_EQ(named, 1);
}

// Coins picked up along the line and the win's reward stop at the top of the balance instead of
// wrapping round to a debt: the pickups alone reach the top from here.
TEST_F(ScenarioTest, ABalanceNearTheTopHoldsThere) {
    WriteFile(dir / "data" / "prefs.json", json{{"coins", INT_MAX - 20}}.dump());
    Result r;
    json end = Run(kFirstLevel, "", {"--autoplay", "--seconds", "100"}, &r);
    ASSERT_FALSE(end.is_null());
    EXPECT_EQ(end["timeScale"], 0) << "won";
    EXPECT_NE(r.out.find("autoplay: won"), std::string::npos) << r.out;
    EXPECT_EQ(Coins(end), INT_MAX);
}

// Any train of the roster with any wagon set plays the level: only the chosen train and set are
// out, and every wagon follows the locomotive through the junction into the station.
TEST_F(ScenarioTest, TheChosenTrainAndWagonSetRunTheLevel) {
    json end = Run(kFirstLevel, "",
                   {"--autoplay", "--seconds", "100", "--set", "Util.TrainIndex=2", "--set", "UIManager.mode_index=1",
                    "--set", "UIManager.texture_index=3"});
    ASSERT_FALSE(end.is_null());
    EXPECT_EQ(end["timeScale"], 0) << "won";
    EXPECT_FALSE(Active(end, "/Trains/Train0"));
    EXPECT_FALSE(Active(end, "/Trains/Train1"));
    EXPECT_TRUE(Active(end, "/Trains/Train2"));
    const char* sets[] = {"Passenger", "Cargo", "Coil", "Oil"};
    for (int m = 0; m < 4; ++m)
        EXPECT_EQ(Active(end, std::string("/Trains/Train2/Wagons/") + sets[m]), m == 1) << sets[m];
    json tic = Hud(end);
    EXPECT_EQ(tic["splineControllers"][0], "/Trains/Train2/Locomotive");
    std::string line = FieldsOf(end, "/Trains/Train2/Locomotive", "SplineFollower")["spline"];
    for (int w = 1; w <= 3; ++w) {
        std::string wagon = "/Trains/Train2/Wagons/Cargo/Wagon" + std::to_string(w);
        EXPECT_EQ(FieldsOf(end, wagon, "SplineFollower")["spline"], line) << wagon;
    }
    EXPECT_TRUE(Active(end, "/Trains/Train2/Cam0"));
}

// Keys work the HUD as a finger would: W/Up and S step the throttle by a tenth of its range, Space
// holds the brake, C switches the camera view, and a turn key before any junction sign does nothing.
TEST_F(ScenarioTest, KeysDriveTheHud) {
    const std::string level = kFirstLevel;
    json end = Run(level, "keys.txt", {"--seconds", "4"});
    ASSERT_FALSE(end.is_null());
    auto throttle = [](const json& d) { return FieldsOf(d, "/Canvas/Controlls/Throttle", "Slider")["value"]; };
    EXPECT_EQ(throttle(Dump("throttle_up.json")), 6);
    EXPECT_EQ(throttle(Dump("throttle_down.json")), 4);
    json braking = Dump("braking.json"), released = Dump("released.json");
    EXPECT_TRUE(Hud(braking)["isBreakPressed"].get<bool>());
    EXPECT_EQ(FieldsOf(braking, "/Canvas/Controlls/Brake/State", "Slider")["value"], 0);
    EXPECT_FALSE(Hud(released)["isBreakPressed"].get<bool>());
    EXPECT_EQ(FieldsOf(released, "/Canvas/Controlls/Brake/State", "Slider")["value"], 1);
    json camera = Dump("camera.json");
    EXPECT_EQ(Hud(camera)["cameraindex"], 1);
    EXPECT_TRUE(Active(camera, "/Trains/Train0/Cam1"));
    EXPECT_FALSE(Active(camera, "/Trains/Train0/Cam0"));
    EXPECT_EQ(end["statics"]["SwitchControllButtonHandler.turnType"], "none");
}

// A script click lands where a finger would: on a control covered by the pause panel it misses,
// and the run stops with the step's line.
TEST_F(ScenarioTest, AClickOnACoveredControlStopsTheRun) {
    fs::path file = dir / "covered.txt";
    WriteFile(file, "1 key tap P\n2 click /Canvas/Controlls/Camera\n");
    Result r = RunBinary(Headless({"--scene", kFirstLevel, "--script", file.string(), "--seconds", "3"}), dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("covered.txt:2:"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("covered"), std::string::npos) << r.err;
}
}  // namespace
