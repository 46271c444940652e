// The menu's panels: where it opens, the navigation buttons, the back key, the mode choice and its
// level group, quality, sound, links and quitting.
#include <map>
#include <set>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/prefs/player_prefs.h"
#include "engine/reflect/type_info.h"
#include "engine/render/quality_settings.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/progress/util.h"
#include "menu_fixture.h"

namespace menutest {
namespace {
// Exercises the menu through its methods and the back key, and compares the panels left open with
// an expected set. This map gives each panel a short name; Open puts the panels into a starting
// state and OpenPanels reads them back, so a case is just a set before and a set after. The menu
// has to be started before its methods are called. UIManager's mode, sound and start choice are
// static and outlast a scene, so tests that depend on the start choice set it before loading.
const std::map<std::string, const char*> kPanels = {
    {"main", path::kMain},       {"modes", path::kModes}, {"levels", path::kLevels}, {"showroom", path::kShowroom},
    {"setting", path::kSetting}, {"store", path::kStore}, {"exit", path::kExit},     {"loading", path::kLoading},
};

class NavigationTest : public MenuTest {
protected:
    /// Exactly these panels open.
    void Open(const std::set<std::string>& open) {
        // Sets the panels directly instead of through the menu's methods, so a case can also begin
        // from a combination such as levels with showroom.
        for (auto& [name, p] : kPanels) Obj(p)->SetActive(open.count(name) != 0);
    }
    /// The panels open now.
    std::set<std::string> OpenPanels() {
        std::set<std::string> out;
        for (auto& [name, p] : kPanels)
            if (Shown(p)) out.insert(name);
        return out;
    }
    /// The one level group shown, or -1 when it is not exactly one.
    int ShownGroup() {
        // Counting matters because shown alone would hide a second group: with groups 1 and 2 both
        // up it holds 2, but the count of 2 turns the result into -1.
        int shown = -1, count = 0;
        for (int m = 0; m < 4; ++m)
            if (Shown(path::Group(m))) {
                shown = m;
                ++count;
            }
        return count == 1 ? shown : -1;
    }
};

TEST_F(NavigationTest, StartOpensTheMainMenuOrAfterALevelTheLevelSelection) {
    const struct {
        bool fromLevel;
        int mode;
        std::set<std::string> open;
    } cases[] = {{false, 0, {"main"}}, {true, 2, {"levels"}}, {true, 3, {"levels"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Unload();
        // The static choices and the saved coins go in before Load, since the menu takes them up
        // when it starts.
        UIManager::level_selection_on = c.fromLevel;
        UIManager::mode_index = c.mode;
        PlayerPrefs::SetInt("coins", 250 + c.mode);
        Load();
        if (c.fromLevel) Obj(path::kMain)->SetActive(true);  // the scene's own look
        Time::timeScale = 0;                                 // a level left the world frozen
        Frames(1);
        EXPECT_EQ(OpenPanels(), c.open);
        // The group follows the mode even when the main menu is what opens, as in the first case.
        EXPECT_EQ(ShownGroup(), c.mode);
        EXPECT_EQ(Time::timeScale, 1);
        // The amount differs per case (250, 252, 253), so a text left from an earlier pass cannot
        // match.
        EXPECT_EQ(Get<Text>(std::string(path::kMain) + "/Coins")->text, std::to_string(250 + c.mode));
    }
}

TEST_F(NavigationTest, ButtonsMoveBetweenPanels) {
    // The methods are called by name through reflection, so renaming one makes the ASSERT below
    // fail instead of breaking the build.
    const struct {
        const char* call;
        std::set<std::string> before, after;
    } cases[] = {
        {"playBtn", {"main"}, {"modes"}},
        {"modeBack", {"modes"}, {"main"}},
        {"modeSelectionBtn", {"modes"}, {"levels"}},
        {"levelBack", {"levels"}, {"modes"}},
        {"LevelSelect", {"levels"}, {"showroom"}},
        {"BackTrainBtn", {"showroom"}, {"levels"}},
        {"selectTrainBtn", {"showroom"}, {"loading"}},
        {"SettingBtn", {"main"}, {"setting"}},
        {"SettingBack", {"setting"}, {"main"}},
        {"storeBtn", {"main"}, {"main", "store"}},
        {"storeBack", {"main", "store"}, {"main"}},
        // Each touches only its own two panels.
        {"playBtn", {"main", "store"}, {"modes", "store"}},
        {"storeBack", {"store"}, {"main"}},
    };
    Start();
    // This number reappears in the log line checked after the loop.
    Util::selectedlevel = 5;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        Open(c.before);
        // No frame runs inside the loop, so the load begun by selectTrainBtn cannot replace the
        // menu during the later cases.
        ASSERT_TRUE(rr::CallMethod(Menu(), c.call));
        EXPECT_EQ(OpenPanels(), c.after);
    }
    EXPECT_TRUE(Debug::HasLine("[info] level select5"));
}

TEST_F(NavigationTest, BackKeyAnswersOnTheFirstOpenPanelOfItsList) {
    // With two panels open, one press acts on one of them: main answers before store, and levels
    // before showroom. Loading is in no rule, so back does nothing there.
    const struct {
        std::set<std::string> before, after;
        bool quits;
    } cases[] = {
        {{"main"}, {"exit"}, false},
        {{"levels"}, {"modes"}, false},
        {{"modes"}, {"main"}, false},
        {{"showroom"}, {"levels"}, false},
        {{"setting"}, {"main"}, false},
        {{"store"}, {"main"}, false},
        {{"main", "store"}, {"exit", "store"}, false},
        {{"levels", "showroom"}, {"modes", "showroom"}, false},
        {{"exit"}, {"exit"}, true},
        {{"loading"}, {"loading"}, false},
        {{}, {}, false},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.before));
        // The quit request would otherwise carry over from the "exit" case and fail the cases
        // after it.
        Application::ResetQuit();
        Open(c.before);
        Back();
        EXPECT_EQ(OpenPanels(), c.after);
        EXPECT_EQ(Application::isQuitting(), c.quits);
    }
}

TEST_F(NavigationTest, BackFromTheMainMenuAsksThenASecondBackQuits) {
    Start();
    Back();
    EXPECT_EQ(OpenPanels(), (std::set<std::string>{"exit"}));
    EXPECT_FALSE(Application::isQuitting());
    Back();
    EXPECT_TRUE(Application::isQuitting());
    EXPECT_TRUE(Debug::HasLine("[info] Application quit requested"));
}

TEST_F(NavigationTest, BackWithTheStoreOverTheMainMenuAsksFirstAndClosesTheStoreNext) {
    Start();
    Menu()->storeBtn();
    // First main answers and gives way to exit, with the store still open. Next the store answers
    // ahead of exit and brings main back. Then main closes again onto the exit panel, which is
    // already open. Only the fourth press finds exit alone and quits.
    const std::set<std::string> steps[] = {{"exit", "store"}, {"exit", "main"}, {"exit"}};
    for (const auto& after : steps) {
        Back();
        EXPECT_EQ(OpenPanels(), after);
        EXPECT_FALSE(Application::isQuitting());
    }
    Back();
    EXPECT_TRUE(Application::isQuitting());
}

TEST_F(NavigationTest, BackKeyHeldDownAnswersOnce) {
    Start();
    // No release is queued, so the key stays down for all five frames. If holding it counted as a
    // second press, that press would find the exit panel open and quit.
    Input::QueueKey(Key::Escape, true);
    Frames(5);
    EXPECT_EQ(OpenPanels(), (std::set<std::string>{"exit"}));
    EXPECT_FALSE(Application::isQuitting());
}

TEST_F(NavigationTest, ModeChoiceShowsThatModesLevelGroup) {
    Start();
    // The order jumps both up and down, so a group left on from the previous mode would make
    // ShownGroup return -1.
    for (int mode : {2, 0, 3, 1}) {
        SCOPED_TRACE(mode);
        Open({"modes"});
        Menu()->mode_index_selection(mode);
        EXPECT_EQ(UIManager::mode_index, mode);
        EXPECT_TRUE(Debug::HasLine("[info] mode" + std::to_string(mode)));
        Menu()->modeSelectionBtn();
        EXPECT_EQ(ShownGroup(), mode);
    }
    // A mode with no group hides them all and says so.
    UIManager::mode_index = 4;
    Menu()->levels_active_as_mode();
    for (int m = 0; m < 4; ++m) EXPECT_FALSE(Shown(path::Group(m)));
    EXPECT_TRUE(Debug::HasLine("[error] the level selection has no level group for mode 4"));
}

TEST_F(NavigationTest, QualityAppliesAtOnceAndMovesTheMarker) {
    Start();
    auto marker = [&](int q) { return Get<Image>(std::string(path::kSetting) + "/Q" + std::to_string(q)); };
    // Choosing 2 twice checks that picking the current level again leaves its marker on. Ending on
    // 1 sets the level that the refused choice below must keep.
    for (int q : {3, 0, 2, 2, 1}) {
        SCOPED_TRACE(q);
        Menu()->SetQuality(q);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), q);
        // Expected values come from the engine's own table, so retuning a quality level does not
        // break this test.
        const QualityLevel& level = QualitySettings::levels()[static_cast<size_t>(q)];
        EXPECT_EQ(QualitySettings::shadows, level.shadows);
        EXPECT_EQ(QualitySettings::antiAliasing, level.antiAliasing);
        EXPECT_FLOAT_EQ(QualitySettings::drawDistance, level.drawDistance);
        for (int m = 0; m < 4; ++m) EXPECT_EQ(marker(m)->enabled(), m == q) << m;
        EXPECT_EQ(Menu()->QualitySelectionImg.get(), marker(q));
    }
    // An index without a marker is refused as a whole: level and marker both stay at 1, and an
    // error is logged.
    Menu()->SetQuality(4);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    EXPECT_TRUE(marker(1)->enabled());
    EXPECT_TRUE(Debug::HasLine("[error] the settings have no quality marker 4"));
}

TEST_F(NavigationTest, SoundLinksAndQuit) {
    Start();
    Menu()->sound_off();
    // The flag is true when sound is off, the reverse of what its name suggests.
    EXPECT_TRUE(UIManager::sound_);
    Menu()->sound_on();
    EXPECT_FALSE(UIManager::sound_);
    // Turned off once more so that the check after the reload looks for true, the value a fresh
    // start would have to preserve.
    Menu()->sound_off();
    std::string error;
    // The argument goes in as text, the way a button set up in scene data would pass it. In a
    // headless run the address is logged instead of opened.
    ASSERT_TRUE(rr::CallMethodText(Menu(), "openurl", "https://example.com/more-games", error)) << error;
    EXPECT_TRUE(Debug::HasLine("[info] OpenURL (headless): https://example.com/more-games"));
    EXPECT_FALSE(Application::isQuitting());
    Menu()->clos_app();
    EXPECT_TRUE(Application::isQuitting());
    Unload();
    Start();
    EXPECT_TRUE(UIManager::sound_) << "sound off lasts across scenes";
}
}  // namespace
}  // namespace menutest
