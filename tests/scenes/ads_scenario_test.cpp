// Scenario tests of start-up, consent and the ad layer, played through the built program headless,
// each run a process of its own with its own data folder (a prefs file placed there first stands
// for what earlier play left behind) and, where a case needs one, an --ads settings file. Sessions
// start where the game does, on the start-up scene: its ad object, with the ad facade on it,
// outlives every scene load, so the menu and the levels reached from there have their ads; a
// scene started on its own with --scene has none. The dumps, the log and the analytics file the
// sessions leave are checked here.
//
// A script may name {out} and words of its own ({answer}, {close}...) that a case fills in; the
// level sessions wait for the game's own moments (on deadend, on failpanel, on win), and the
// events the game went through are read back from the dumps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "scenes/session.h"

namespace {
using namespace scenetest;

const std::string kPolicy = "/Canvas/Policy";
const std::string kFakeLoading = "/Canvas/FakeLoading";
const std::string kFailed = "/Canvas/LevelFailed";
const std::string kOffer = kFailed + "/Offer";
const std::string kLost = kFailed + "/Lost";
const std::string kCount = kOffer + "/Ring/Count";
constexpr int kRewardedPlacement = 13;  // every rewarded video plays at LoadingScene1
constexpr int kReviveOffer = 2;         // purchase_manager.reward_ of the revive offer
constexpr int kFailurePlacement = 5;    // the interstitial that comes with the failure buttons

fs::path ScriptDir() { return fs::path(__FILE__).parent_path(); }

std::vector<std::string> Args(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string SceneOf(const json& d) { return d["scene"]["name"].get<std::string>(); }
json Hud(const json& d) { return FieldsOf(d, "/Canvas", "TrainInputController"); }
json Loco(const json& d) { return FieldsOf(d, "/Trains/Train0/Locomotive", "SplineFollower"); }

// The log's lines of one level ("info", "error"), without the level.
std::vector<std::string> LinesOf(const std::string& log, const std::string& level) {
    std::vector<std::string> out;
    std::istringstream in(log);
    const std::string head = "[" + level + "] ";
    for (std::string line; std::getline(in, line);)
        if (line.rfind(head, 0) == 0) out.push_back(line.substr(head.size()));
    return out;
}

int CountOf(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// The analytics events a session left in its data folder, oldest first.
std::vector<json> Events(const fs::path& data) {
    std::vector<json> out;
    std::istringstream in(ReadFile(data / "analytics.jsonl"));
    for (std::string line; std::getline(in, line);) {
        json e = json::parse(line, nullptr, false);
        EXPECT_FALSE(e.is_discarded()) << "not a JSON line: " << line;
        if (!e.is_discarded()) out.push_back(e);
    }
    return out;
}

std::vector<json> EventsStartingWith(const std::vector<json>& events, const std::string& prefix) {
    std::vector<json> out;
    for (const json& e : events)
        if (e["event"].get<std::string>().rfind(prefix, 0) == 0) out.push_back(e);
    return out;
}

// Today as the number of days since 1970-01-01 on the local calendar: the seconds since the epoch
// moved to local wall time, in whole days.
long LocalDayNumber() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<long>(std::floor((static_cast<double>(now) + local.tm_gmtoff) / 86400.0));
}

class AdsScenarioTest : public AppTest {
protected:
    // What a run left: its exit, its log and its end dump (null when it wrote none).
    struct Session {
        Result result;
        std::string log;
        json end;
    };

    // How a session is run.
    struct Launch {
        Launch(std::optional<json> p = std::nullopt, std::vector<std::string> a = {},
               std::map<std::string, std::string> w = {})
            : prefs(std::move(p)), args(std::move(a)), words(std::move(w)) {}
        std::optional<json> prefs;      // placed in a fresh data folder first; none: the folder as left
        std::vector<std::string> args;  // --seconds, --autoplay...
        std::map<std::string, std::string> words;
    };

    fs::path Data() const { return dir / "data"; }

    // A data folder holding only this prefs file, as if earlier play had left it.
    void PlacePrefs(const json& prefs) {
        fs::remove_all(Data());
        WriteFile(Data() / "prefs.json", prefs.dump());
    }

    // Writes ad service settings and returns the --ads arguments naming them.
    std::vector<std::string> AdsFile(const json& settings, const std::string& name = "ads.json") {
        WriteFile(dir / name, settings.dump());
        return {"--ads", (dir / name).string()};
    }

    // The text of scripts run one after the other.
    std::string Text(const std::vector<std::string>& scripts) {
        std::string text;
        for (const std::string& name : scripts) {
            std::string part = ReadFile(ScriptDir() / name);
            EXPECT_FALSE(part.empty()) << "no script " << name;
            text += part;
        }
        return text;
    }

    // Runs the program headless from the start-up scene with a script (given as text).
    Session Run(const std::string& text, const Launch& how, bool mustSucceed = true) {
        if (how.prefs) PlacePrefs(*how.prefs);
        const fs::path script = dir / "session.txt", end = dir / "end.json";
        const fs::path log = dir / ("run" + std::to_string(++runs_) + ".log");
        WriteFile(script, SessionText(text, dir.string(), how.words));
        fs::remove(end);
        std::vector<std::string> args = {"--script", script.string(), "--dump", end.string(), "--log", log.string()};
        args.insert(args.end(), how.args.begin(), how.args.end());
        Session s;
        s.result = RunBinary(Headless(args), dir);
        if (mustSucceed) {
            EXPECT_EQ(s.result.status, 0) << s.result.err;
            EXPECT_EQ(s.result.err.find("waiting for"), std::string::npos) << "cut short: " << s.result.err;
        }
        s.log = ReadFile(log);
        if (fs::exists(end)) s.end = Dump("end.json");
        return s;
    }

    Session Play(const std::vector<std::string>& scripts, const Launch& how) { return Run(Text(scripts), how); }

private:
    int runs_ = 0;
};

// ------------------------------------------------------------------ the privacy notice

// One answer to the notice, on a start that has none stored.
struct Answer {
    const char* button;  // under /Canvas/Policy/Card
    bool fakeLoading;    // the loading panel comes up with the answer
    int policyAfter;     // "policy" as stored afterwards (-1: not stored)
};

// The first start shows the notice and waits on it: still the start-up scene seconds later, the
// ad service started all the same, without consent. "Not now" goes on to the menu, storing
// nothing, so the next start asks again; accepting there stores "policy" 1, brings up the loading
// panel in that frame and the menu after it. The start after that goes straight on to the menu,
// and the service is started with the player's consent.
TEST_F(AdsScenarioTest, TheNoticeWaitsForAnAnswerAndOnlyAcceptingIsRemembered) {
    const Answer answers[] = {{"Later", false, -1}, {"Accept", true, 1}};
    fs::remove_all(Data());
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.button);
        Session s = Play({"ads_policy.txt"}, {std::nullopt, {"--seconds", "5"}, {{"answer", a.button}}});
        json notice = Dump("notice.json"), waiting = Dump("waiting.json");
        json answered = Dump("answered.json"), menu = Dump("menu.json");
        for (const json* d : {&notice, &waiting}) {
            EXPECT_EQ(SceneOf(*d), "Startup");
            EXPECT_TRUE(Shown(*d, kPolicy)) << "the notice";
            EXPECT_FALSE(Shown(*d, kFakeLoading));
            EXPECT_EQ(Pref(*d, "policy"), -1);
        }
        EXPECT_TRUE(waiting["ads"]["initialized"].get<bool>()) << "the service starts while the notice waits";
        EXPECT_FALSE(waiting["ads"]["consent"].get<bool>()) << "no consent before the notice is accepted";
        EXPECT_EQ(CountOf(LinesOf(s.log, "error"), "Yes Its Initialized"), 1) << s.log;

        EXPECT_EQ(SceneOf(answered), "Startup") << "the menu comes at the end of the frame";
        EXPECT_EQ(Shown(answered, kFakeLoading), a.fakeLoading);
        EXPECT_EQ(Pref(answered, "policy"), a.policyAfter);
        EXPECT_EQ(SceneOf(menu), "Menu");
        EXPECT_EQ(Pref(menu, "policy"), a.policyAfter);
    }
    Session next = Play({"ads_later_start.txt"}, {std::nullopt, {"--seconds", "0.6"}});
    json menu = Dump("menu.json");
    EXPECT_EQ(SceneOf(menu), "Menu") << "an accepted notice is not asked again";
    EXPECT_TRUE(menu["ads"]["consent"].get<bool>()) << "the stored answer goes to the service";
    EXPECT_EQ(Pref(menu, "policy"), 1);
}

// A stored answer other than 0 lets the player through as 1 does. In the start-up scene's only
// frame the loading panel is up and the notice is not.
TEST_F(AdsScenarioTest, AnyStoredAnswerButNoneGoesStraightToTheMenu) {
    Play({"ads_later_start.txt"}, {json{{"policy", 2}}, {"--seconds", "0.6"}});
    json menu = Dump("menu.json");
    EXPECT_EQ(SceneOf(menu), "Menu");
    EXPECT_EQ(Pref(menu, "policy"), 2) << "the answer is only read";

    Session last = Run("", {json{{"policy", 1}}, {"--frames", "1"}});
    ASSERT_FALSE(last.end.is_null());
    EXPECT_EQ(SceneOf(last.end), "Startup");
    EXPECT_TRUE(Shown(last.end, kFakeLoading)) << "the loading panel in the frame the menu is asked for";
    EXPECT_FALSE(Shown(last.end, kPolicy));
    EXPECT_TRUE(last.end["ads"]["consent"].get<bool>());
    EXPECT_FALSE(last.end["ads"]["initialized"].get<bool>()) << "the service reports later";
}

// ------------------------------------------------------------------ the revive offer

const json kAccepted = {{"policy", 1}};

// The level's dead end, reached from the start-up scene and the menu, and the revive offer taken:
// the rewarded video comes up at once, the fail panel under it; watched to the end it puts the
// train back at its start with the fail panel gone, and the autoplay driver wins the level from
// there. Only the win is logged for analytics, with the cargo mode's progress after it.
TEST_F(AdsScenarioTest, ARewardedVideoWatchedToTheEndRevivesAndTheLevelIsWonFromThere) {
    Session s =
        Play({"ads_to_level.txt", "ads_revive.txt"}, {kAccepted, {"--autoplay", "--seconds", "250"}, {{"mode", "1"}}});
    ASSERT_FALSE(s.end.is_null());
    EXPECT_GT(EventTime(s.end, "deadend"), 5) << "the train never reached a dead end";
    EXPECT_EQ(EventNamesOf(s.end, {"deadend", "failpanel", "adshown", "revive", "win"}),
              (std::vector<std::string>{"deadend", "failpanel", "adshown", "revive", "win"}));

    json level = Dump("level.json"), offer = Dump("offer.json"), video = Dump("video.json");
    json revived = Dump("revived.json");
    ASSERT_EQ(SceneOf(level), "Railway Track1");
    EXPECT_EQ(Static(level, "UIManager.mode_index"), 1);
    EXPECT_EQ(Static(level, "Pelk_Ads._instance"), "/Ads") << "the start-up scene's facade serves the level";

    ASSERT_FALSE(Loco(offer).is_null());
    EXPECT_TRUE(Visible(offer, kOffer));
    EXPECT_EQ(TextOf(offer, kCount), "5");
    EXPECT_FALSE(Visible(offer, kLost));
    EXPECT_TRUE(Hud(offer)["isLevelFailed"].get<bool>());

    EXPECT_TRUE(video["ads"]["video"].get<bool>()) << "the revive button plays a rewarded video";
    json shown = EventOf(video, "adshown");
    ASSERT_FALSE(shown.is_null());
    EXPECT_EQ(shown["detail"], "video " + std::to_string(kRewardedPlacement));
    EXPECT_NEAR(shown["time"].get<double>(), EventTime(s.end, "deadend") + 2.45, kFrame + 1e-6) << "at the press";
    EXPECT_GT(EventTime(s.end, "revive"), shown["time"].get<double>() + 0.4) << "only once the video ended";
    EXPECT_EQ(video["ads"]["placement"], kRewardedPlacement);
    EXPECT_EQ(Static(video, "purchase_manager.reward_"), kReviveOffer);
    EXPECT_TRUE(Visible(video, kFailed)) << "nothing is granted before the video ends";
    EXPECT_EQ(Loco(video), Loco(offer)) << "the train stays where it crashed";

    EXPECT_FALSE(revived["ads"]["video"].get<bool>());
    EXPECT_FALSE(Visible(revived, kFailed));
    EXPECT_FALSE(Hud(revived)["isLevelFailed"].get<bool>());
    json start = FieldsOf(revived, "/Trains", "Trainselection")["trainSplines"][0]["splinepositions"];
    EXPECT_EQ(Loco(revived)["spline"], "/Trains/Siding") << "back on the line it started on";
    EXPECT_DOUBLE_EQ(Loco(revived)["position"].get<double>(), start[0].get<double>());
    EXPECT_EQ(Coins(revived), Coins(offer)) << "a revive pays nothing and takes nothing";
    EXPECT_EQ(Static(revived, "purchase_manager.reward_"), kReviveOffer) << "the pending kind is kept";

    EXPECT_EQ(s.end["timeScale"], 0) << "not won after the revive: " << s.result.out;
    EXPECT_TRUE(Visible(s.end, "/Canvas/LevelComplete"));
    EXPECT_NE(s.result.out.find("autoplay: won Railway Track1"), std::string::npos) << s.result.out;
    EXPECT_EQ(Pref(s.end, "level_cargo"), 1);

    std::vector<json> events = Events(Data());
    std::vector<json> wins = EventsStartingWith(events, "Win_");
    ASSERT_EQ(wins.size(), 1u) << ReadFile(Data() / "analytics.jsonl");
    EXPECT_EQ(wins[0]["event"], "Win_CargoTrain1");
    EXPECT_GT(wins[0]["time"].get<double>(), revived["unscaledTime"].get<double>());
    EXPECT_TRUE(EventsStartingWith(events, "Fail_").empty()) << "the failure buttons never came up";
}

// A revive offer that grants nothing: the video closed early, or no video to show (no fill for
// its placement).
struct Unrewarded {
    const char* name;
    json settings;      // --ads
    const char* close;  // the step after the revive button
    bool video;         // a video came up
};

// The countdown shows 5 through 0, one step per second of real time, the two of them with the game
// paused too; a revive that brings no completed video grants nothing, and when the count has
// stood at 0 for its second the failure buttons replace the offer, with the train still at its
// dead end. The failure (and no win) is logged for analytics, with the passenger progress, at
// that moment.
TEST_F(AdsScenarioTest, WithoutACompletedVideoTheCountdownRunsOutIntoTheFailureButtons) {
    const Unrewarded cases[] = {
        {"ClosedEarly", json::object(), "ad skip", true},
        {"NoFill", {{"noFill", {kRewardedPlacement}}}, "key up F12", false},
    };
    const std::vector<std::string> scripts = {"ads_to_level.txt", "ads_revive_lost.txt"};
    for (const Unrewarded& c : cases) {
        SCOPED_TRACE(c.name);
        Launch how{kAccepted, Args(AdsFile(c.settings), {"--seconds", "120"}), {{"mode", "0"}, {"close", c.close}}};
        Session s = Play(scripts, how);
        ASSERT_FALSE(s.end.is_null());
        EXPECT_GT(EventTime(s.end, "deadend"), 5) << "the train never reached a dead end";
        EXPECT_NEAR(EventTime(s.end, "failpanel") - EventTime(s.end, "deadend"), 2.25, kFrame + 1e-6);
        // The video the revive button asked for, if one came, and the failure's card with the buttons.
        std::vector<std::string> shown;
        for (const json& e : EventsOf(s.end, "adshown")) shown.push_back(e["detail"]);
        std::vector<std::string> expected = {"interstitial " + std::to_string(kFailurePlacement)};
        if (c.video) expected.insert(expected.begin(), "video " + std::to_string(kRewardedPlacement));
        EXPECT_EQ(shown, expected);
        EXPECT_TRUE(EventsOf(s.end, "revive").empty()) << "nothing revived the run";

        for (int n = 5; n >= 0; --n) {
            json d = Dump("count" + std::to_string(n) + ".json");
            SCOPED_TRACE("count " + std::to_string(n));
            EXPECT_EQ(TextOf(d, kCount), std::to_string(n));
            EXPECT_TRUE(Visible(d, kOffer));
            EXPECT_FALSE(Visible(d, kLost));
            const bool paused = n == 3 || n == 2;
            EXPECT_EQ(d["timeScale"], paused ? 0 : 1);
            EXPECT_EQ(Visible(d, "/Canvas/Pause"), paused);
        }
        json asked = Dump("asked.json"), closed = Dump("closed.json");
        ASSERT_FALSE(Loco(asked).is_null());
        EXPECT_EQ(asked["ads"]["video"].get<bool>(), c.video);
        if (c.video) {
            EXPECT_EQ(asked["ads"]["placement"], kRewardedPlacement);
        }
        EXPECT_EQ(Static(asked, "purchase_manager.reward_"), kReviveOffer) << "the offer was taken";
        EXPECT_FALSE(closed["ads"]["video"].get<bool>());
        EXPECT_TRUE(Visible(closed, kOffer));
        EXPECT_TRUE(Hud(closed)["isLevelFailed"].get<bool>());

        json last = Dump("last_moment.json"), lost = Dump("lost.json");
        const double card = EventsOf(s.end, "adshown").back()["time"].get<double>();
        EXPECT_GT(card, last["unscaledTime"].get<double>()) << "the card comes with the failure buttons";
        EXPECT_LE(card, lost["unscaledTime"].get<double>());
        EXPECT_TRUE(Visible(last, kOffer)) << "the count stands at 0 for a whole second";
        EXPECT_TRUE(Visible(lost, kLost)) << "the failure buttons when the countdown runs out";
        EXPECT_FALSE(Visible(lost, kOffer));
        EXPECT_TRUE(Visible(lost, kLost + "/Restart"));
        EXPECT_TRUE(Hud(lost)["isLevelFailed"].get<bool>());
        EXPECT_EQ(Loco(lost), Loco(asked)) << "no revive";

        std::vector<json> events = Events(Data());
        std::vector<json> fails = EventsStartingWith(events, "Fail_");
        ASSERT_EQ(fails.size(), 1u) << ReadFile(Data() / "analytics.jsonl");
        EXPECT_EQ(fails[0]["event"], "Fail_PassengerTrain0");
        const double at = fails[0]["time"].get<double>();
        EXPECT_GT(at, last["unscaledTime"].get<double>());
        EXPECT_LE(at, lost["unscaledTime"].get<double>());
        EXPECT_TRUE(EventsStartingWith(events, "Win_").empty());
    }
}

// ------------------------------------------------------------------ the menu

// The coin offer in the menu's shop from a balance.
struct CoinOffer {
    const char* name;
    int coins;
    json settings;       // --ads
    const char* finish;  // the step that ends the video
    bool video;          // a video came up
    int after;           // the balance after each offer
};
void PrintTo(const CoinOffer& c, std::ostream* os) { *os << c.name; }

class AdsCoinOfferTest : public AdsScenarioTest, public ::testing::WithParamInterface<CoinOffer> {};

INSTANTIATE_TEST_SUITE_P(
    AdsBalances, AdsCoinOfferTest,
    ::testing::Values(CoinOffer{"KeepsABalanceAbove500", 1200, json::object(), "ad complete", true, 1200},
                      CoinOffer{"TopsASmallBalanceUpTo500", 100, json::object(), "ad complete", true, 500},
                      CoinOffer{
                          "NothingWhenTheServiceFailsToStart", 100, {{"failInit", true}}, "key up F12", false, 100}),
    [](const ::testing::TestParamInfo<CoinOffer>& info) { return info.param.name; });

// The offer plays a rewarded video; watched to the end it leaves the balance at 500 or more (a
// larger balance is kept), and a second one changes nothing more. A service that fails to start
// costs the run nothing: the error is logged at error level, nothing is shown or granted and the
// menu goes on.
TEST_P(AdsCoinOfferTest, TheShopsCoinOffer) {
    const CoinOffer& c = GetParam();
    const bool failing = c.settings.contains("failInit");
    Session s = Play({"ads_coin_offer.txt"}, {json{{"policy", 1}, {"coins", c.coins}},
                                              Args(AdsFile(c.settings), {"--seconds", "4.5"}),
                                              {{"finish", c.finish}}});
    json offer = Dump("offer.json"), rewarded = Dump("rewarded.json");
    json again = Dump("offer_again.json"), rewardedAgain = Dump("rewarded_again.json");
    ASSERT_EQ(SceneOf(offer), "Menu");
    EXPECT_TRUE(Shown(offer, "/Canvas/Store"));
    for (const json* d : {&offer, &again}) {
        SCOPED_TRACE(d == &offer ? "first offer" : "second offer");
        EXPECT_EQ(Static(*d, "purchase_manager.reward_"), 1);
        EXPECT_EQ((*d)["ads"]["video"].get<bool>(), c.video);
        if (c.video) {
            EXPECT_EQ((*d)["ads"]["placement"], kRewardedPlacement);
        }
        EXPECT_EQ(Coins(*d), d == &offer ? c.coins : c.after) << "nothing before the video ends";
    }
    EXPECT_EQ(Coins(rewarded), c.after);
    EXPECT_EQ(Coins(rewardedAgain), c.after) << "a second video changes nothing more";
    EXPECT_FALSE(rewardedAgain["ads"]["video"].get<bool>());
    EXPECT_EQ(rewardedAgain["ads"]["initialized"].get<bool>(), !failing);
    EXPECT_EQ(Static(rewardedAgain, "purchase_manager.reward_"), 1) << "the pending kind is kept";
    // Each offer brought its video on screen once, or none came at all.
    std::vector<json> shown = EventsOf(s.end, "adshown");
    ASSERT_EQ(shown.size(), c.video ? 2u : 0u) << s.end["events"];
    for (const json& e : shown) EXPECT_EQ(e["detail"], "video " + std::to_string(kRewardedPlacement));

    const std::vector<std::string> errors = LinesOf(s.log, "error");
    EXPECT_EQ(CountOf(errors, "ad service: initialisation failed"), failing ? 1 : 0) << s.log;
    EXPECT_EQ(CountOf(errors, "Yes Its Initialized"), failing ? 0 : 1) << s.log;
}

// Rate us opens the service's rate link (from the --ads settings) and then logs "RateUs", at each
// press; more games logs "MoreApps" and then opens its link. Both need the facade of the start-up
// scene.
TEST_F(AdsScenarioTest, TheRateAndMoreGamesButtonsOpenTheServicesLinks) {
    const std::string rate = "https://railrun.example/test/rate", more = "https://railrun.example/test/more";
    Session s = Play(
        {"ads_links.txt"},
        {json{{"policy", 1}}, Args(AdsFile({{"rateUsLink", rate}, {"moreGamesLink", more}}), {"--seconds", "1.6"})});
    // The link lines in the order they were written.
    std::vector<std::string> links;
    for (const std::string& line : LinesOf(s.log, "info"))
        if (line == "RateUs" || line == "MoreApps" || line.rfind("OpenURL", 0) == 0) links.push_back(line);
    const std::string open = "OpenURL (headless): ";
    const std::vector<std::string> expected = {open + rate, "RateUs", open + rate, "RateUs", "MoreApps", open + more};
    EXPECT_EQ(links, expected) << s.log;
}

// Bad --ads files end the run before it starts: status 2 and one line on stderr naming the file.
TEST_F(AdsScenarioTest, ABadAdsFileIsOneLineAndStatus2) {
    const struct {
        const char* name;
        const char* text;  // nullptr: no file at all
    } files[] = {
        {"missing", nullptr},
        {"not JSON", "{\"initDelay\": 1,"},
        {"not an object", "[1, 2]"},
        {"unknown setting", "{\"fillRate\": 1}"},
        {"a delay that is text", "{\"loadDelay\": \"soon\"}"},
        {"a negative delay", "{\"videoSeconds\": -1}"},
        {"a placement that is no code", "{\"noFill\": [\"13\"]}"},
        {"a flag that is a number", "{\"failShow\": 1}"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const fs::path file = dir / "bad_ads.json";
        fs::remove(file);
        if (f.text) WriteFile(file, f.text);
        Result r = RunBinary(Headless({"--ads", file.string(), "--frames", "1"}), dir);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(LineCount(r.err), 1) << r.err;
        EXPECT_NE(r.err.find(file.string()), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(Data() / "prefs.json")) << "nothing ran";
    }
}

// The daily reward by how the last claim stands against today.
struct Daily {
    const char* name;
    long dayBack;  // days since the last claim (-1: never claimed)
    int streak;    // rungs climbed up to it
    int day;       // the ladder day shown
    int amount;    // what today pays (what it paid, once claimed)
    bool waiting;  // today's reward is still to claim
    int streakAfter;
};
void PrintTo(const Daily& d, std::ostream* os) { *os << d.name; }

class AdsDailyTest : public AdsScenarioTest, public ::testing::WithParamInterface<Daily> {};

INSTANTIATE_TEST_SUITE_P(AdsClaims, AdsDailyTest,
                         ::testing::Values(Daily{"FirstEver", -1, 0, 1, 50, true, 1},
                                           Daily{"TheDayAfter", 1, 2, 3, 100, true, 3},
                                           Daily{"AfterAMissedDay", 2, 5, 1, 50, true, 1},
                                           Daily{"ClaimedToday", 0, 2, 2, 75, false, 2}),
                         [](const ::testing::TestParamInfo<Daily>& info) { return info.param.name; });

// The menu's daily panel shows the day and amount; a claim adds the amount to the balance once and
// swaps the button for the note; a second claim the same day adds nothing. The panel needs no ad
// service, so the menu is started on its own.
TEST_P(AdsDailyTest, TheDailyRewardPaysOncePerDay) {
    const Daily& c = GetParam();
    const long today = LocalDayNumber();
    json prefs = {{"coins", 100}};
    if (c.dayBack >= 0) {
        prefs["daily_day"] = today - c.dayBack;
        prefs["daily_streak"] = c.streak;
    }
    const std::string claim =
        c.waiting ? "click /Canvas/Daily/Card/Claim" : "call /Canvas/Daily DailyRewardPanel.Claim";
    Play({"ads_daily.txt"}, {prefs, {"--scene", "Menu", "--seconds", "1.2"}, {{"claim", claim}}});
    if (LocalDayNumber() != today) GTEST_SKIP() << "midnight passed during the run";

    json open = Dump("open.json"), claimed = Dump("claimed.json"), again = Dump("again.json");
    EXPECT_TRUE(Shown(open, "/Canvas/Daily"));
    EXPECT_EQ(TextOf(open, "/Canvas/Daily/Card/Day"), "Day " + std::to_string(c.day));
    EXPECT_EQ(TextOf(open, "/Canvas/Daily/Card/Amount"), "+" + std::to_string(c.amount));
    EXPECT_EQ(Visible(open, "/Canvas/Daily/Card/Claim"), c.waiting);
    EXPECT_EQ(Visible(open, "/Canvas/Daily/Card/Claimed"), !c.waiting);

    const int paid = c.waiting ? c.amount : 0;
    EXPECT_EQ(Coins(claimed), 100 + paid);
    EXPECT_EQ(Pref(claimed, "daily_day"), today);
    EXPECT_EQ(Pref(claimed, "daily_streak"), c.streakAfter);
    EXPECT_FALSE(Visible(claimed, "/Canvas/Daily/Card/Claim"));
    EXPECT_TRUE(Visible(claimed, "/Canvas/Daily/Card/Claimed"));
    EXPECT_EQ(TextOf(claimed, "/Canvas/Daily/Card/Amount"), "+" + std::to_string(c.amount));

    EXPECT_EQ(Coins(again), Coins(claimed)) << "a second claim the same day";
    EXPECT_EQ(Pref(again, "daily_streak"), c.streakAfter);
}
}  // namespace
