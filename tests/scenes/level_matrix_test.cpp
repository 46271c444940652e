// Every level of the build list in every mode, each (level, mode) its own cases, run through the
// built program headless: the autoplay driver wins it; the turn the first junction sign does not
// show ends in a dead end and the level-failed panel; the throttle opened with no turn chosen ends
// as the level's track says (a dead end, or the train standing at the end of the line) and never
// in a win. What the track says comes from the level's own data: a dump of its first frame is
// walked as the train would go (level_route.h), so a new level is covered without a word here.
//
// Each case picks a train of its own, (level + mode) % 6, so the six trains turn up across the
// matrix.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/build_list.h"
#include "level_route.h"
#include "session.h"

namespace {
using namespace scenetest;

// What a win pays.
constexpr int kReward = 100;
// The wagon set each mode runs, in mode order.
const char* const kSets[] = {"Passenger", "Cargo", "Coil", "Oil"};
constexpr int kTrains = 6;
// The fail panel comes 2 s of game time after a dead end, and then 0.25 s of real time.
constexpr double kFailDelay = 2.25;

fs::path ScriptDir() { return fs::path(__FILE__).parent_path(); }

struct Case {
    std::string level;
    int mode = 0;
    int train = 0;
};
// How a case reads in the test log.
void PrintTo(const Case& c, std::ostream* os) { *os << c.level << ", mode " << c.mode << ", train " << c.train; }

// The sanitizer build (unoptimised, every access checked) plays a level several times slower, and
// ./run-tests runs its whole suite as well: there each level runs in one mode only, the modes
// taking turns down the list (mode (N - 1) % 4 for level N), so every level and every mode's
// wagons still run under the checks. The other build runs all four modes of every level. The
// compiler defines __SANITIZE_ADDRESS__ under -fsanitize=address.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOneModePerLevel = true;
#else
constexpr bool kOneModePerLevel = false;
#endif

std::vector<Case> Cases() {
    std::vector<Case> out;
    for (const std::string& level : rrtest::BuildListLevels()) {
        const int n = rrtest::LevelNumber(level);
        for (int mode = 0; mode < 4; ++mode) {
            if (kOneModePerLevel && mode != (n - 1) % 4) continue;
            out.push_back({level, mode, (n + mode) % kTrains});
        }
    }
    return out;
}

class LevelMatrixTest : public AppTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        AppTest::SetUp();
        train = "/Trains/Train" + std::to_string(GetParam().train);
        Result r = RunBinary(Headless(Args({"--frames", "1", "--dump", (dir / "first.json").string()})), dir);
        ASSERT_EQ(r.status, 0) << r.err;
        route = std::make_unique<LevelRoute>(Dump("first.json"), train);
        ASSERT_EQ(route->error(), "");
    }

    // The level with this case's mode and train, and `more`.
    std::vector<std::string> Args(std::vector<std::string> more) const {
        const Case& c = GetParam();
        std::vector<std::string> a = {"--scene", c.level,
                                      "--set",   "UIManager.mode_index=" + std::to_string(c.mode),
                                      "--set",   "Util.TrainIndex=" + std::to_string(c.train)};
        a.insert(a.end(), more.begin(), more.end());
        return a;
    }

    // Plays a script of this folder with its words filled in; returns the final dump.
    json Play(const std::string& script, std::map<std::string, std::string> words, double seconds,
              std::vector<std::string> more = {}, Result* result = nullptr) {
        std::string text = ReadFile(ScriptDir() / script);
        EXPECT_FALSE(text.empty()) << "no script " << script;
        WriteFile(dir / "session.txt", SessionText(text, dir.string(), words));
        more.insert(more.end(), {"--script", (dir / "session.txt").string(), "--seconds", Seconds(seconds), "--dump",
                                 (dir / "end.json").string()});
        Result r = RunBinary(Headless(Args(more)), dir);
        if (result) *result = r;
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err.find("waiting for"), std::string::npos)
            << GetParam().level << ": the session was cut short after " << seconds << " s: " << r.err;
        if (r.status != 0 || !fs::exists(dir / "end.json")) return json();
        return Dump("end.json");
    }

    // Where the locomotive's follower is.
    json Loco(const json& d) const { return FieldsOf(d, train + "/Locomotive", "SplineFollower"); }

    // A dead end met at `deadEnd`, then the fail panel the fail delay later, and no win.
    void ExpectDeadEndThenFailPanel(const std::string& deadEnd, const std::string& onSpline) {
        ASSERT_TRUE(fs::exists(dir / "crash.json") && fs::exists(dir / "failed.json"))
            << "no dead end, or no panel after it";
        json crash = Dump("crash.json"), failed = Dump("failed.json");
        EXPECT_EQ(EventNamesOf(failed, {"deadend", "failpanel", "win", "revive"}), (Names{"deadend", "failpanel"}));
        EXPECT_EQ(EventOf(failed, "deadend")["detail"], deadEnd);
        EXPECT_NEAR(EventTime(failed, "failpanel") - EventTime(failed, "deadend"), kFailDelay, kFrame + 1e-6);
        EXPECT_EQ(Loco(crash)["spline"], onSpline) << "the locomotive ran into the buffer stop of its own line";
        EXPECT_TRUE(FieldsOf(crash, "/Canvas", "TrainInputController")["isLevelFailed"].get<bool>());
        EXPECT_TRUE(Visible(failed, "/Canvas/LevelFailed"));
        EXPECT_EQ(failed["timeScale"], 1) << "a failed run is not frozen like a win";
    }

    using Names = std::vector<std::string>;
    std::string train;
    std::unique_ptr<LevelRoute> route;
};

// The autoplay driver wins with this mode's wagons behind this case's train, and the balance rises
// by the reward at the win. It drives the way the signs show, so the level's station lies on that
// way, and the session is cut off well after the train could have been there.
TEST_P(LevelMatrixTest, TheAutoplayWins) {
    const Case& c = GetParam();
    Drive way = route->DriveAsShown();
    ASSERT_EQ(way.end, DriveEnd::Station) << c.level << ": the signs lead to " << Describe(way);
    Result r;
    json end = Play("matrix_win.txt", {}, 60 + 2 * SecondsToCover(way.metres), {"--autoplay"}, &r);
    ASSERT_FALSE(end.is_null());
    EXPECT_NE(r.out.find("autoplay: won " + c.level), std::string::npos) << r.out;
    EXPECT_EQ(EventNamesOf(end, {"win", "deadend", "failpanel", "revive"}), Names{"win"})
        << "won at the first go, without a dead end on the way";
    json before = Dump("before_win.json"), won = end;
    EXPECT_TRUE(EventsOf(before, "win").empty());
    EXPECT_EQ(Coins(won) - Coins(before), kReward);
    EXPECT_EQ(won["timeScale"], 0);

    EXPECT_EQ(won["statics"]["UIManager.mode_index"], c.mode);
    EXPECT_EQ(won["statics"]["Util.TrainIndex"], c.train);
    EXPECT_EQ(FieldsOf(won, "/Canvas", "TrainInputController")["splineControllers"][0], train + "/Locomotive");
    for (int m = 0; m < 4; ++m)
        EXPECT_EQ(Visible(won, train + "/Wagons/" + kSets[m]), m == c.mode) << kSets[m] << " behind " << train;
    // The train stopped on the way the signs show, in the station of that way.
    const std::vector<std::string>& ways = way.splines;
    EXPECT_NE(std::find(ways.begin(), ways.end(), Loco(won)["spline"].get<std::string>()), ways.end())
        << Loco(won)["spline"] << " is off the way to " << way.at;
}

// The turn the first sign does not show, pressed all along (it counts once the sign has opened
// the choice), takes the branch that ends at a buffer stop.
TEST_P(LevelMatrixTest, TheWrongTurnEndsInADeadEndAndTheFailPanel) {
    const Case& c = GetParam();
    Drive straight = route->DriveWithTurn("none");
    if (straight.signs.empty()) GTEST_SKIP() << "no junction on the way, so no wrong turn: " << Describe(straight);
    const TurnName shown = route->ShownTurn(straight.signs.front());
    ASSERT_NE(shown, "none") << straight.signs.front() << " shows no turn";
    const TurnName wrong = OtherTurn(shown);
    Drive crash = route->DriveWithTurn(wrong);
    ASSERT_EQ(crash.end, DriveEnd::DeadEnd) << c.level << ": turning " << wrong << " leads to " << Describe(crash);
    ASSERT_NE(crash.splines, straight.splines) << "the " << wrong << " turn takes a branch";

    json end = Play("matrix_wrong_turn.txt", {{"key", TurnKey(wrong)}}, 20 + SecondsToCover(crash.metres) + kFailDelay);
    ASSERT_FALSE(end.is_null());
    ExpectDeadEndThenFailPanel(crash.at, crash.lastSpline());
}

// Full throttle and no turn: the line the train stays on ends at a buffer stop (a dead end and the
// fail panel), or runs out, leaving the train standing short of the station. Never a win.
TEST_P(LevelMatrixTest, NoTurnEndsAsTheTrackSaysAndNeverWins) {
    const Case& c = GetParam();
    Drive straight = route->DriveWithTurn("none");
    if (straight.end == DriveEnd::DeadEnd) {
        json end = Play("matrix_no_turn.txt", {}, 20 + SecondsToCover(straight.metres) + kFailDelay);
        ASSERT_FALSE(end.is_null());
        ExpectDeadEndThenFailPanel(straight.at, straight.lastSpline());
        return;
    }
    ASSERT_EQ(straight.end, DriveEnd::LineEnd) << c.level << ": with no turn the train meets " << Describe(straight);
    // Long enough to reach the end of the line, then a second more.
    const double stop = 0.5 + SecondsToCover(straight.metres) + 5;
    json end = Play("matrix_no_turn_stop.txt", {{"stop", Seconds(stop)}}, stop + 2);
    ASSERT_FALSE(end.is_null());
    json stopped = Dump("stopped.json"), still = Dump("still.json");
    EXPECT_EQ(EventNamesOf(still, {"win", "deadend", "failpanel"}), Names{});
    EXPECT_EQ(Loco(still)["spline"], straight.lastSpline());
    EXPECT_DOUBLE_EQ(Loco(still)["position"].get<double>(), Loco(stopped)["position"].get<double>())
        << "the train stands still at the end of the line";
    EXPECT_EQ(still["timeScale"], 1);
    EXPECT_LT(FieldsOf(still, "/Canvas/Parking", "Image")["fillAmount"].get<double>(), 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelMatrixTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return rrtest::LevelTestName(info.param.level) + "_" + kSets[info.param.mode];
                         });
}  // namespace
