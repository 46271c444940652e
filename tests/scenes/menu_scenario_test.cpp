// Scenario tests of the menu scene: each script in this folder named menu_*.txt is a player's
// session that starts on the menu, played through the built program headless in a process of its
// own, with its own data folder (a prefs file placed there first stands for what earlier play left
// behind). The dumps the session writes are checked here. The last test plays the whole loop, menu
// to level and back to the next level, with the autoplay driver winning the levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/scene/scene_loader.h"
#include "scenes/session.h"

namespace {
using namespace scenetest;

const std::string kInfo = "/Canvas/TrainSelection/Info";
const std::string kSelect = kInfo + "/Select";
const std::string kBuy = kInfo + "/Buy";
const std::string kPrice = kInfo + "/PriceRow/Price";
const std::string kNoCoins = kInfo + "/NoCoins";
const std::string kCard = "/Canvas/LevelSelection/Info";  // the card about the chosen level
const char* const kGroups[] = {"PassengerLevels", "CargoLevels", "CoilLevels", "OilLevels"};
// Every panel UIManager shows and hides.
const char* const kPanels[] = {"MainMenu", "ModeSelection", "LevelSelection", "TrainSelection",
                               "Setting",  "Store",         "Exit",           "Loading"};
const char* const kWagonSets[] = {"Passenger", "Cargo", "Coil", "Oil"};
constexpr int kTrains = 6;

fs::path ScriptDir() { return fs::path(__FILE__).parent_path(); }

std::string N(int i) { return std::to_string(i); }
std::string TrainButton(int t) { return "/Canvas/TrainSelection/List/Frame/Buttons/Train" + N(t); }
std::string Padlock(int t) { return TrainButton(t) + "/Lock"; }
std::string Group(int mode) { return std::string("/Canvas/LevelSelection/") + kGroups[mode]; }
std::string LevelButton(int mode, int level) { return Group(mode) + "/Grid/Level" + N(level); }

// The panels switched on, by name.
std::set<std::string> ShownPanels(const json& d) {
    std::set<std::string> out;
    for (const char* p : kPanels)
        if (Shown(d, std::string("/Canvas/") + p)) out.insert(p);
    return out;
}

// True when the log has a line of that level that contains `text` ("info", "error").
bool Logged(const std::string& log, const std::string& level, const std::string& text, bool whole = false) {
    std::istringstream in(log);
    std::string line;
    const std::string head = "[" + level + "] ";
    while (std::getline(in, line)) {
        if (line.rfind(head, 0) != 0) continue;
        std::string rest = line.substr(head.size());
        if (whole ? rest == text : rest.find(text) != std::string::npos) return true;
    }
    return false;
}

// The number of level scenes the menu reaches in the build list: "Railway Track1" to "Railway
// TrackN", up to the first number the list does not hold (levels unlock one after the other).
int LevelsInBuildList() {
    json build = json::parse(ReadFile(fs::path(rr::AssetDir()) / "build.json"), nullptr, false);
    if (build.is_discarded()) return -1;
    static const std::regex level(R"(Railway Track([1-9][0-9]*))");
    std::set<int> numbers;
    for (auto& name : build["scenes"]) {
        std::smatch m;
        std::string s = name.get<std::string>();
        if (std::regex_match(s, m, level)) numbers.insert(std::stoi(m[1].str()));
    }
    int n = 0;
    while (numbers.count(n + 1)) ++n;
    return n > 0 ? n : -1;
}

// The title the level select shows for a level: the title of the level plan that names its scene,
// or "Level N" when no plan does.
std::string TitleOf(int level) {
    const std::string scene = "Railway Track" + N(level);
    std::error_code ec;
    std::vector<fs::path> plans;
    for (const auto& e : fs::directory_iterator(fs::path(rr::AssetDir()) / "levels", ec))
        if (e.path().extension() == ".json") plans.push_back(e.path());
    std::sort(plans.begin(), plans.end());
    for (const fs::path& p : plans) {
        json plan = json::parse(ReadFile(p), nullptr, false);
        if (!plan.is_object() || plan.value("scene", json()) != scene) continue;
        const json title = plan.value("title", json());
        return title.is_string() && !title.get<std::string>().empty() ? title.get<std::string>() : "Level " + N(level);
    }
    return "Level " + N(level);
}

// The level buttons (objects with a LevelBtn) directly in a mode's group, by their object name.
std::map<std::string, json> LevelButtonsOf(const json& d, int mode) {
    std::map<std::string, json> out;
    const std::string grid = Group(mode) + "/Grid/";
    for (auto& o : d["objects"]) {
        std::string path = o["path"];
        if (path.rfind(grid, 0) != 0 || path.find('/', grid.size()) != std::string::npos) continue;
        if (!FieldsOf(d, path, "LevelBtn").is_null()) out[path.substr(grid.size())] = o;
    }
    return out;
}

// Coins the train picked up between two dumps of one level: the amounts of the pickups gone.
int PickedUp(const json& from, const json& to) {
    std::multiset<std::string> left;
    for (auto& o : to["objects"])
        for (auto& c : o["components"])
            if (c["type"] == "Coins_pickup") left.insert(o["path"].get<std::string>());
    int sum = 0;
    for (auto& o : from["objects"])
        for (auto& c : o["components"]) {
            if (c["type"] != "Coins_pickup") continue;
            auto it = left.find(o["path"].get<std::string>());
            if (it == left.end())
                sum += c["fields"]["amount_"].get<int>();
            else
                left.erase(it);
        }
    return sum;
}

std::array<double, 3> PositionOf(const json& d, const std::string& path) {
    json p = ObjectAt(d, path)["position"];
    if (p.is_null()) return {NAN, NAN, NAN};
    return {p[0].get<double>(), p[1].get<double>(), p[2].get<double>()};
}

double Distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The level runs the chosen train with the wagon set of the chosen mode, and no other.
void ExpectTrainAndWagons(const json& d, int train, int mode) {
    for (int t = 0; t < kTrains; ++t) EXPECT_EQ(Visible(d, "/Trains/Train" + N(t)), t == train) << "train " << t;
    for (int m = 0; m < 4; ++m)
        EXPECT_EQ(Visible(d, "/Trains/Train" + N(train) + "/Wagons/" + kWagonSets[m]), m == mode) << kWagonSets[m];
}

class MenuScenarioTest : public AppTest {
protected:
    // What a run left: its exit, its log and its end dump (null when it wrote none).
    struct Session {
        Result result;
        std::string log;
        json end;
    };

    // A data folder holding only this prefs file, as if earlier play had left it.
    void PlacePrefs(const json& prefs) {
        fs::remove_all(dir / "data");
        WriteFile(dir / "data" / "prefs.json", prefs.dump());
    }
    json Prefs() { return json::parse(ReadFile(dir / "data" / "prefs.json"), nullptr, false); }

    // Plays a session from the menu for `seconds` of unscaled time.
    Session Play(const std::string& name, double seconds, const std::vector<std::string>& more = {}) {
        std::string text = ReadFile(ScriptDir() / name);
        EXPECT_FALSE(text.empty()) << "no script " << name;
        const fs::path script = dir / "session.txt", end = dir / "end.json";
        const fs::path log = dir / ("run" + N(++runs_) + ".log");
        WriteFile(script, SessionText(text, dir.string()));
        fs::remove(end);
        std::vector<std::string> args = {"--scene",        "Menu",   "--script",   script.string(), "--seconds",
                                         Seconds(seconds), "--dump", end.string(), "--log",         log.string()};
        args.insert(args.end(), more.begin(), more.end());
        Session s;
        s.result = RunBinary(Headless(args), dir);
        EXPECT_EQ(s.result.status, 0) << name << ": " << s.result.err;
        EXPECT_EQ(s.result.err.find("waiting for"), std::string::npos) << name << " was cut short: " << s.result.err;
        s.log = ReadFile(log);
        if (fs::exists(end)) s.end = Dump("end.json");
        return s;
    }

private:
    int runs_ = 0;
};

// The first start of the menu seeds the train locks from the showroom table (train 0 owned, trains
// 1 to 5 locked) and marks them seeded; the showroom opens on train 0, owned, and only its button
// has no padlock. A later start reads the locks back instead of seeding them again: a train the
// saved progress has unlocked since stays unlocked.
TEST_F(MenuScenarioTest, TheFirstRunSeedsTheTrainLocksAndLaterRunsReadThemBack) {
    Session first = Play("menu_showroom.txt", 1.2);
    json d = Dump("showroom.json");
    EXPECT_EQ(Pref(d, "setValues"), 1);
    for (int t = 0; t < kTrains; ++t) {
        EXPECT_EQ(Pref(d, "train" + N(t)), t == 0 ? 0 : 1) << "train" << t;
        EXPECT_EQ(Visible(d, Padlock(t)), t != 0) << "padlock of button " << t;
        EXPECT_EQ(Visible(d, kInfo + "/Plate" + N(t)), t == 0) << "plate " << t;
    }
    EXPECT_TRUE(Visible(d, kSelect));
    EXPECT_FALSE(Visible(d, kBuy));
    EXPECT_EQ(TextOf(d, kPrice), "Owned");
    EXPECT_EQ(Static(d, "Util.TrainIndex"), 0);
    EXPECT_FALSE(Logged(first.log, "info", "caling", true)) << "nothing to read back on the first run";

    json prefs = Prefs();
    ASSERT_TRUE(prefs.is_object());
    prefs["train3"] = 0;
    PlacePrefs(prefs);
    Session second = Play("menu_showroom.txt", 1.2);
    d = Dump("showroom.json");
    EXPECT_TRUE(Logged(second.log, "info", "caling", true)) << second.log;
    EXPECT_EQ(Pref(d, "setValues"), 1);
    json table = FieldsOf(d, "/Menu", "UIManager")["trains"];
    ASSERT_EQ(table.size(), static_cast<size_t>(kTrains));
    for (int t = 0; t < kTrains; ++t) {
        const bool locked = t != 0 && t != 3;
        EXPECT_EQ(Pref(d, "train" + N(t)), locked ? 1 : 0) << "train" << t;
        EXPECT_EQ(table[t]["isLocked"], locked) << "table row " << t;
        EXPECT_EQ(Visible(d, Padlock(t)), locked) << "padlock of button " << t;
    }
}

// Buying train 2 (600 coins) with a balance above, at and just under its price.
struct Purchase {
    const char* name;
    int coins;
    bool bought;
};
void PrintTo(const Purchase& p, std::ostream* os) { *os << p.name; }

class MenuPurchaseTest : public MenuScenarioTest, public ::testing::WithParamInterface<Purchase> {};

INSTANTIATE_TEST_SUITE_P(Balances, MenuPurchaseTest,
                         ::testing::Values(Purchase{"From800", 800, true}, Purchase{"FromExactly600", 600, true},
                                           Purchase{"From599", 599, false}),
                         [](const ::testing::TestParamInfo<Purchase>& info) { return info.param.name; });

// A purchase the balance covers takes the price, unlocks the train, marks it bought, drops its
// padlock and swaps the buy button for the select button. One coin short, nothing changes but a
// notice, which hides itself about 4.5 s later.
TEST_P(MenuPurchaseTest, Train2ForItsPrice) {
    const Purchase& p = GetParam();
    constexpr int kCost = 600;
    PlacePrefs({{"coins", p.coins}});
    Session s = Play("menu_buy.txt", 7);
    json before = Dump("on_show.json"), after = Dump("bought.json");
    json late = Dump("notice_late.json"), gone = Dump("notice_gone.json");

    EXPECT_EQ(Static(before, "Util.TrainIndex"), 2);
    EXPECT_TRUE(Visible(before, kBuy));
    EXPECT_FALSE(Visible(before, kSelect));
    EXPECT_EQ(TextOf(before, kPrice), N(kCost));
    EXPECT_TRUE(Visible(before, Padlock(2)));

    EXPECT_EQ(Coins(after), p.bought ? p.coins - kCost : p.coins);
    EXPECT_EQ(TextOf(after, "/Canvas/Coins/Amount"), N(Coins(after))) << "the balance on screen";
    EXPECT_EQ(Pref(after, "train2"), p.bought ? 0 : 1);
    EXPECT_EQ(after["prefs"].value("Vehicle2", 0), p.bought ? 1 : 0);
    EXPECT_EQ(Visible(after, Padlock(2)), !p.bought);
    EXPECT_EQ(Visible(after, kSelect), p.bought);
    EXPECT_EQ(Visible(after, kBuy), !p.bought);
    EXPECT_EQ(TextOf(after, kPrice), p.bought ? "Owned" : N(kCost));
    for (int t : {1, 3, 4, 5}) EXPECT_EQ(Pref(after, "train" + N(t)), 1) << "train" << t;
    EXPECT_EQ(Logged(s.log, "info", "not enough price", true), !p.bought);

    EXPECT_EQ(Visible(after, kNoCoins), !p.bought) << "the notice at once";
    EXPECT_EQ(Visible(late, kNoCoins), !p.bought) << "the notice 4.4 s later";
    EXPECT_FALSE(Visible(gone, kNoCoins)) << "the notice 4.7 s later";
    EXPECT_EQ(Coins(gone), Coins(after));
    EXPECT_EQ(Visible(gone, kSelect), p.bought);
}

// Showing locked train 3 makes it the carried choice, but only the buy button is offered; the
// showroom camera glides from train 0's viewpoint towards train 3's, slowing down, and sits
// exactly on it a few seconds later. Back on the level selection, another level chosen, the
// showroom comes back as it was left.
TEST_F(MenuScenarioTest, ALockedTrainOnShowAndTheCameraGlidingToIt) {
    PlacePrefs({{"level", 1}});
    Play("menu_locked_train.txt", 6);
    json start = Dump("train0.json"), early = Dump("glide_early.json"), late = Dump("glide_late.json");
    json levels = Dump("levels.json"), again = Dump("again.json"), arrived = Dump("arrived.json");

    auto expectTrain3OnShow = [](const json& d, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(Static(d, "Util.TrainIndex"), 3);
        EXPECT_EQ(Static(d, "UIManager.current_train"), 3);
        EXPECT_TRUE(Visible(d, "/Canvas/TrainSelection"));
        EXPECT_FALSE(Visible(d, kSelect));
        EXPECT_TRUE(Visible(d, kBuy));
        EXPECT_EQ(TextOf(d, kPrice), "1000");
        EXPECT_TRUE(Visible(d, Padlock(3)));
        for (int t = 0; t < kTrains; ++t) EXPECT_EQ(Visible(d, kInfo + "/Plate" + N(t)), t == 3) << "plate " << t;
    };
    EXPECT_EQ(Static(start, "Util.TrainIndex"), 0);
    expectTrain3OnShow(late, "on show");
    EXPECT_EQ(ShownPanels(levels), std::set<std::string>{"LevelSelection"});
    EXPECT_EQ(Static(levels, "Util.selectedlevel"), 2) << "the newest playable level";
    expectTrain3OnShow(again, "after choosing level 1");
    EXPECT_EQ(Static(again, "Util.selectedlevel"), 1);

    const std::string camera = "/Showroom/Camera";
    const auto from = PositionOf(start, "/Showroom/Views/View0"), to = PositionOf(start, "/Showroom/Views/View3");
    const double way = Distance(from, to);
    ASSERT_GT(way, 10);
    EXPECT_EQ(FieldsOf(start, camera, "StoreCamera")["target"], "/Showroom/Views/View0");
    EXPECT_EQ(PositionOf(start, camera), from) << "on train 0's viewpoint before";
    EXPECT_EQ(FieldsOf(early, camera, "StoreCamera")["target"], "/Showroom/Views/View3");
    const auto a = PositionOf(early, camera), b = PositionOf(late, camera);
    // Straight towards the viewpoint, a third of the way in 0.1 s, seven eighths in 0.5 s.
    for (auto& [at, low, high] : {std::tuple(a, 0.5, 0.85), std::tuple(b, 0.05, 0.25)}) {
        const double left = Distance(at, to);
        EXPECT_GT(left, low * way) << "too far on";
        EXPECT_LT(left, high * way) << "too far behind";
        EXPECT_NEAR(Distance(from, at) + left, way, 1e-3 * way) << "off the straight way";
    }
    EXPECT_EQ(PositionOf(arrived, camera), to) << "on train 3's viewpoint at last";
}

// A level number with no scene behind it: the loading panel waits for the load like any other, the
// error names the scene, and the menu comes up again, whole: the player goes on through it, buys
// train 3 with livery 2 and drives. The select button shows the loading panel at once and the level
// comes 1.5 s later, running the chosen train, mode and livery.
TEST_F(MenuScenarioTest, AMissingLevelFallsBackToTheMenuAndSelectLoadsTheChosenTrain) {
    PlacePrefs({{"coins", 1000}});
    Session s = Play("menu_select.txt", 6.3);
    json asked = Dump("asked.json"), waiting = Dump("waiting.json"), back = Dump("fallen_back.json");
    EXPECT_EQ(Static(asked, "Util.selectedlevel"), 99);
    EXPECT_EQ(ShownPanels(asked), std::set<std::string>{"MainMenu"}) << "no loading panel before the load";
    EXPECT_EQ(ShownPanels(waiting), std::set<std::string>{"MainMenu"}) << "no loading panel before the load";
    EXPECT_EQ(waiting["scene"]["name"], "Menu");
    EXPECT_TRUE(Logged(s.log, "error", "'Railway Track99'")) << s.log;
    EXPECT_EQ(back["scene"]["name"], "Menu");
    EXPECT_EQ(ShownPanels(back), std::set<std::string>{"MainMenu"}) << "a fresh menu";

    json livery = Dump("livery.json");
    EXPECT_EQ(Static(livery, "UIManager.texture_index"), 2);
    EXPECT_EQ(Static(livery, "UIManager.current_train"), 3);
    EXPECT_EQ(Pref(livery, "train3"), 0);
    EXPECT_EQ(Coins(livery), 0);

    json selected = Dump("selected.json"), still = Dump("still_menu.json"), level = Dump("level.json");
    EXPECT_EQ(selected["scene"]["name"], "Menu");
    EXPECT_EQ(ShownPanels(selected), std::set<std::string>{"Loading"}) << "the loading panel at once";
    EXPECT_EQ(still["scene"]["name"], "Menu") << "1.4 s after select";
    EXPECT_TRUE(Shown(still, "/Canvas/Loading"));
    ASSERT_EQ(level["scene"]["name"], "Railway Track1") << "2.5 s after select";
    EXPECT_EQ(level["timeScale"], 1);
    EXPECT_EQ(Static(level, "Util.selectedlevel"), 1);
    EXPECT_EQ(Static(level, "Util.TrainIndex"), 3);
    EXPECT_EQ(Static(level, "UIManager.mode_index"), 3);
    // The dump names materials, not the textures on them: the livery shows as the choice the
    // level kept (it puts back 0 for one its roster lacks).
    EXPECT_EQ(Static(level, "UIManager.texture_index"), 2);
    EXPECT_GT(FieldsOf(level, "/Trains", "Trainselection")["buggy_texture"].size(), 2u);
    EXPECT_FALSE(Logged(s.log, "error", "names no")) << s.log;
    ExpectTrainAndWagons(level, 3, 3);
}

// The back key acts on the first shown panel of the menu's order, one panel per press.
struct BackKeyCase {
    const char* name;  // the dumps <name>_before.json and <name>_after.json
    std::set<std::string> before, after;
};

// Every panel in turn: the main menu asks whether to quit, the others step back; with the store
// over the main menu the main menu answers first and the store stays. On the exit panel the key
// quits: the run ends there, cleanly, long before its time is up.
TEST_F(MenuScenarioTest, TheBackKeyOnEveryPanel) {
    Session s = Play("menu_back_key.txt", 20);
    // clang-format off
    const BackKeyCase cases[] = {
        {"main",     {"MainMenu"},          {"Exit"}},            // asks whether to quit
        {"levels",   {"LevelSelection"},    {"ModeSelection"}},   // one step back, not two
        {"modes",    {"ModeSelection"},     {"MainMenu"}},
        {"showroom", {"TrainSelection"},    {"LevelSelection"}},
        {"settings", {"Setting"},           {"MainMenu"}},
        {"store",    {"MainMenu", "Store"}, {"Store", "Exit"}},   // the main menu answers first
    };
    // clang-format on
    for (const BackKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShownPanels(Dump(std::string(c.name) + "_before.json")), c.before);
        EXPECT_EQ(ShownPanels(Dump(std::string(c.name) + "_after.json")), c.after);
    }
    ASSERT_FALSE(s.end.is_null());
    const long long quitFrame = Dump("main_after.json")["frame"].get<long long>() + 6;
    EXPECT_LE(s.end["frame"].get<long long>(), quitFrame + 2) << "the run goes on after the second press";
    EXPECT_FALSE(fs::exists(dir / "after_quit.json"));
    EXPECT_EQ(ShownPanels(s.end), std::set<std::string>{"Exit"});
}

// Level progress as each mode's group of level buttons shows it.
struct Install {
    const char* name;
    json prefs;
    std::array<int, 4> progress;  // levels cleared, by mode
};
void PrintTo(const Install& i, std::ostream* os) { *os << i.name; }

class MenuProgressTest : public MenuScenarioTest, public ::testing::WithParamInterface<Install> {};

INSTANTIATE_TEST_SUITE_P(Installs, MenuProgressTest,
                         ::testing::Values(Install{"Fresh", json::object(), {0, 0, 0, 0}},
                                           Install{"OneCargoLevelCleared", {{"level_cargo", 1}}, {0, 1, 0, 0}}),
                         [](const ::testing::TestParamInfo<Install>& info) { return info.param.name; });

// Each mode's group, shown on its own, holds a button for every level scene of the build list,
// titled from the level plans, and opens levels 1 to its progress plus one, padlocks on the rest,
// cleared marks on the levels below its progress; the group's first showing makes the newest
// playable level the selection, which the card beside the grid describes.
TEST_P(MenuProgressTest, EachGroupOpensLevelsUpToItsProgressPlusOne) {
    const Install& install = GetParam();
    PlacePrefs(install.prefs);
    Play("menu_progress.txt", 1.5);
    const int levels = LevelsInBuildList();
    ASSERT_GT(levels, 1) << "the build list's level scenes";
    for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(kGroups[mode]);
        json d = Dump("mode" + N(mode) + ".json");
        for (int g = 0; g < 4; ++g) EXPECT_EQ(Shown(d, Group(g)), g == mode) << kGroups[g];
        auto buttons = LevelButtonsOf(d, mode);
        EXPECT_EQ(buttons.size(), static_cast<size_t>(levels));
        for (int level = 1; level <= levels; ++level) {
            const std::string path = LevelButton(mode, level);
            ASSERT_EQ(buttons.count("Level" + N(level)), 1u) << path;
            const bool locked = level - 1 > install.progress[mode];
            EXPECT_EQ(FieldsOf(d, path, "LevelBtn")["locked"], locked) << path;
            EXPECT_EQ(FieldsOf(d, path + "/Lock", "Image")["enabled"], locked) << path << "'s padlock";
            EXPECT_EQ(Shown(d, path + "/Done"), level <= install.progress[mode]) << path << "'s cleared mark";
            EXPECT_EQ(TextOf(d, path + "/Title"), TitleOf(level)) << path;
            EXPECT_EQ(TextOf(d, path + "/Number"), N(level)) << path;
        }
        const int chosen = install.progress[mode] + 1;
        EXPECT_EQ(Static(d, "Util.selectedlevel"), chosen);
        EXPECT_EQ(TextOf(d, kCard + "/Heading/Text"), "LEVEL " + N(chosen));
        EXPECT_EQ(TextOf(d, kCard + "/Name"), TitleOf(chosen));
        EXPECT_EQ(TextOf(d, "/Canvas/LevelSelection/Board/Progress/Count"),
                  N(install.progress[mode]) + " / " + N(levels));
    }
}

// The main menu by keyboard: the first arrow picks the menu's first button, the next ones move
// along the column, and Enter presses the picked button: Play, to the mode selection.
TEST_F(MenuScenarioTest, ArrowKeysAndEnterReachTheModeSelection) {
    Play("menu_keys.txt", 1.6);
    json start = Dump("start.json"), down = Dump("down.json"), again = Dump("down_again.json");
    json up = Dump("up.json"), enter = Dump("enter.json");
    auto selected = [](const json& d) { return FieldsOf(d, "/Canvas", "UiNavigation")["selected"]; };
    EXPECT_TRUE(selected(start).is_null());
    EXPECT_FALSE(Shown(start, "/Canvas/Focus"));
    EXPECT_EQ(selected(down), "/Canvas/MainMenu/Play");
    EXPECT_TRUE(Shown(down, "/Canvas/Focus")) << "the highlight over the pick";
    EXPECT_EQ(selected(again), "/Canvas/MainMenu/Shop");
    EXPECT_EQ(selected(up), "/Canvas/MainMenu/Play");
    EXPECT_EQ(ShownPanels(up), std::set<std::string>{"MainMenu"});
    EXPECT_EQ(ShownPanels(enter), std::set<std::string>{"ModeSelection"});
}

// The level selection by keyboard with levels 1 and 2 open: the first arrow picks the back button,
// the next ones walk down to level 1 and along to level 2, and Enter chooses it; on along, the
// locked level 3 only says so when Enter presses it.
TEST_F(MenuScenarioTest, ArrowKeysAndEnterChooseALevel) {
    PlacePrefs({{"level", 1}});
    Play("menu_level_keys.txt", 2);
    auto selected = [](const json& d) { return FieldsOf(d, "/Canvas", "UiNavigation")["selected"]; };
    json first = Dump("first.json"), along = Dump("along.json"), chosen = Dump("chosen.json");
    json locked = Dump("locked.json");
    EXPECT_EQ(selected(first), "/Canvas/LevelSelection/Back");
    EXPECT_EQ(selected(along), LevelButton(0, 2));
    EXPECT_EQ(Static(along, "Util.selectedlevel"), 2) << "the newest playable level, before Enter too";
    EXPECT_EQ(Static(chosen, "Util.selectedlevel"), 2);
    EXPECT_TRUE(Shown(chosen, "/Canvas/LevelSelection/Play"));
    EXPECT_EQ(TextOf(chosen, kCard + "/Name"), TitleOf(2));
    EXPECT_EQ(selected(locked), LevelButton(0, 3));
    EXPECT_EQ(Static(locked, "Util.selectedlevel"), 2);
    EXPECT_TRUE(Shown(locked, "/Canvas/LevelSelection/Locked"));
    EXPECT_FALSE(Shown(locked, "/Canvas/LevelSelection/Play"));
    EXPECT_EQ(ShownPanels(locked), std::set<std::string>{"LevelSelection"});
}

// The whole loop with 800 coins: cargo level 1 with train 2 bought (600) in livery 1, won by the
// autoplay driver (100 coins and the pickups); the main-menu button brings the menu back on the
// cargo level selection with level 2 open, passenger level 2 still locked; train 2 owned now
// drives cargo level 2, which is won too.
TEST_F(MenuScenarioTest, TheWholeLoopFromTheMenuThroughTwoLevels) {
    PlacePrefs({{"coins", 800}});
    Session s = Play("menu_loop.txt", 400, {"--autoplay"});
    ASSERT_FALSE(s.end.is_null());
    EXPECT_NE(s.result.out.find("autoplay: won Railway Track1"), std::string::npos) << s.result.out;
    EXPECT_NE(s.result.out.find("autoplay: won Railway Track2"), std::string::npos) << s.result.out;
    std::vector<std::string> scenes;
    for (const json& e : EventsOf(s.end, "loaded")) scenes.push_back(e["detail"]);
    EXPECT_EQ(scenes, (std::vector<std::string>{"Menu", "Railway Track1", "Menu", "Railway Track2"}));
    EXPECT_EQ(EventNamesOf(s.end, {"win", "deadend", "failpanel"}), (std::vector<std::string>{"win", "win"}));
    // Each level's last dump before its win is from the frames just before it.
    for (int n : {1, 2}) {
        SCOPED_TRACE("win " + N(n));
        const double win = EventTime(s.end, "win", n), last = Dump("before_win" + N(n) + ".json")["unscaledTime"];
        EXPECT_LE(last, win);
        EXPECT_GT(last, win - 0.05 - kFrame);
        EXPECT_GT(win, EventTime(s.end, "loaded", 2 * n)) << "in the level it was loaded for";
    }

    json bought = Dump("bought.json");
    EXPECT_EQ(Coins(bought), 200);
    EXPECT_EQ(Pref(bought, "train2"), 0);
    EXPECT_EQ(Pref(bought, "Vehicle2"), 1);
    EXPECT_EQ(Static(bought, "UIManager.texture_index"), 1);

    json level1 = Dump("level1.json"), beforeWin1 = Dump("before_win1.json"), complete1 = Dump("complete1.json");
    {
        SCOPED_TRACE("level 1");
        ASSERT_EQ(level1["scene"]["name"], "Railway Track1");
        EXPECT_EQ(Static(level1, "Util.TrainIndex"), 2);
        EXPECT_EQ(Static(level1, "UIManager.mode_index"), 1);
        EXPECT_EQ(Static(level1, "Util.selectedlevel"), 1);
        EXPECT_EQ(Static(level1, "UIManager.texture_index"), 1);
        ExpectTrainAndWagons(level1, 2, 1);
        EXPECT_EQ(Coins(level1), Coins(bought));
        EXPECT_EQ(Coins(beforeWin1), Coins(level1) + PickedUp(level1, beforeWin1));
        EXPECT_TRUE(Visible(complete1, "/Canvas/LevelComplete"));
        EXPECT_EQ(Coins(complete1), Coins(beforeWin1) + 100);
        EXPECT_EQ(Pref(complete1, "level_cargo"), 1);
    }
    const int pickups1 = Coins(beforeWin1) - Coins(level1);

    json back = Dump("back.json"), passenger = Dump("passenger.json");
    {
        SCOPED_TRACE("back on the menu");
        ASSERT_EQ(back["scene"]["name"], "Menu");
        EXPECT_EQ(Static(back, "UIManager.level_selection_on"), true);
        EXPECT_EQ(ShownPanels(back), std::set<std::string>{"LevelSelection"});
        for (int g = 0; g < 4; ++g) EXPECT_EQ(Shown(back, Group(g)), g == 1) << kGroups[g];
        EXPECT_EQ(Pref(back, "level_cargo"), 1);
        EXPECT_EQ(back["prefs"].value("level", 0), 0);
        EXPECT_EQ(FieldsOf(back, LevelButton(1, 2), "LevelBtn")["locked"], false);
        EXPECT_EQ(FieldsOf(back, LevelButton(1, 3), "LevelBtn")["locked"], true);
        EXPECT_EQ(Coins(back), 800 - 600 + 100 + pickups1);
        EXPECT_EQ(TextOf(back, "/Canvas/Coins/Amount"), N(Coins(back)));
        EXPECT_TRUE(Shown(passenger, Group(0)));
        EXPECT_EQ(FieldsOf(passenger, LevelButton(0, 1), "LevelBtn")["locked"], false);
        EXPECT_EQ(FieldsOf(passenger, LevelButton(0, 2), "LevelBtn")["locked"], true);
    }

    json owned = Dump("owned.json");
    EXPECT_EQ(Static(owned, "Util.TrainIndex"), 2);
    EXPECT_TRUE(Visible(owned, kSelect)) << "train 2 is owned now";
    EXPECT_FALSE(Visible(owned, kBuy));
    EXPECT_EQ(TextOf(owned, kPrice), "Owned");
    EXPECT_EQ(Coins(owned), Coins(back));

    json level2 = Dump("level2.json"), beforeWin2 = Dump("before_win2.json"), complete2 = Dump("complete2.json");
    {
        SCOPED_TRACE("level 2");
        ASSERT_EQ(level2["scene"]["name"], "Railway Track2");
        EXPECT_EQ(level2["timeScale"], 1);
        EXPECT_EQ(Static(level2, "Util.TrainIndex"), 2);
        EXPECT_EQ(Static(level2, "UIManager.mode_index"), 1);
        EXPECT_EQ(Static(level2, "Util.selectedlevel"), 2);
        EXPECT_EQ(Static(level2, "UIManager.texture_index"), 1);
        ExpectTrainAndWagons(level2, 2, 1);
        EXPECT_EQ(Coins(level2), Coins(back));
        EXPECT_EQ(Coins(beforeWin2), Coins(level2) + PickedUp(level2, beforeWin2));
        EXPECT_FALSE(Visible(beforeWin2, "/Canvas/LevelComplete"));
        EXPECT_TRUE(Visible(complete2, "/Canvas/LevelComplete"));
        EXPECT_EQ(Coins(complete2), Coins(beforeWin2) + 100);
        EXPECT_EQ(Pref(complete2, "level_cargo"), 2);
        EXPECT_EQ(complete2["prefs"].value("level", 0), 0) << "passenger progress untouched";
    }
}
}  // namespace
