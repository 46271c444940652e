// The level select made from the build list: one button per level in rows in every mode's grid,
// locks and cleared marks across many levels, titles and descriptions from the level plans with
// their fallback, the card about the chosen level, and the arrow keys across the rows.
#include <cmath>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/prefs/player_prefs.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_navigation.h"
#include "game/menu/level_btn.h"
#include "game/menu/level_catalog.h"
#include "game/menu/level_grid.h"
#include "game/menu/level_selection_mark.h"
#include "game/progress/util.h"
#include "menu_fixture.h"

namespace menutest {
namespace {
const char* const kProgressKeys[] = {"level", "level_cargo", "level_coil", "level_oil"};

// Runs the menu with level grids, which need a build list and a prefab on disk before they can
// make buttons. The folder is optional because some tests make their own; such a test calls Start
// directly and leaves Build and Open alone.
class LevelGridTest : public MenuTest {
protected:
    /// A build list of `levels` levels and the menu built on it, not yet shown.
    void Build(int levels) {
        Unload();
        // The old folder has to be gone before the new one is written: both use the same directory
        // within a test, and a later destructor would delete the new files.
        folder_.reset();
        folder_.emplace(levels, Shape());
        Load(Shape());
    }
    /// The same, opened on the level selection of `mode` (as after a level).
    void Open(int levels, int mode = 0) {
        // The folder is rewritten only when the level count changes, so a loop that opens 24
        // levels many times writes the files once.
        if (!folder_ || levels_ != levels) {
            levels_ = levels;
            folder_.reset();
            folder_.emplace(levels, Shape());
        }
        Unload();
        // These are static and outlive a scene, so they are set between unloading and starting;
        // the new menu finds them in its first frame.
        UIManager::mode_index = mode;
        UIManager::level_selection_on = true;
        Start(Shape());
        Frames(1);
    }
    static MenuShape Shape() {
        MenuShape s;
        s.grid = true;
        return s;
    }
    /// Shows another mode's group as the mode buttons do.
    void ShowMode(int mode) {
        // The mode has to be chosen before modeSelectionBtn opens the group for it. The frame
        // afterwards lets a group shown for the first time make its buttons. Tests also call this
        // straight from the main menu.
        Menu()->levelBack();
        Menu()->mode_index_selection(mode);
        Menu()->modeSelectionBtn();
        Frames(1);
    }
    Transform* Grid(int mode) { return Obj(path::Group(mode))->transform(); }
    Vec2 At(int mode, int p) { return Get<RectTransform>(path::LevelButton(mode, p))->anchoredPosition; }
    std::string TextAt(const std::string& p) { return Get<Text>(p)->text; }
    // Press and release get a frame each, so the same key twice in a row counts as two presses.
    void Press(Key k) {
        Input::QueueKey(k, true);
        Frames(1);
        Input::QueueKey(k, false);
        Frames(1);
    }
    // Gives an empty name when nothing is selected, so a comparison fails with a readable message
    // instead of following a null.
    std::string Selected() {
        GameObject* s = Get<UiNavigation>("/Canvas")->selected().get();
        return s ? s->name : "";
    }

    std::optional<MenuFolder> folder_;
    int levels_ = 0;
};

// The expected columns are the level count capped at 6, and the rows are the count divided by 6,
// rounded up: 13 levels give 6 columns and 3 rows, the last holding one button.
TEST_F(LevelGridTest, EveryModesGridHoldsOneButtonPerLevelInCentredRowsOfSix) {
    const struct { int levels, columns, rows; } cases[] = {{24, 6, 4}, {3, 3, 1}, {7, 6, 2}, {1, 1, 1}, {13, 6, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.levels) + " levels");
        Build(c.levels);
        for (int m = 0; m < 4; ++m) EXPECT_EQ(Grid(m)->childCount(), 0) << "made when first shown, not at load";
        Frames(1);  // the main menu
        for (int m = 0; m < 4; ++m) EXPECT_EQ(Grid(m)->childCount(), 0) << "made when first shown";
        for (int m = 0; m < 4; ++m) {
            SCOPED_TRACE("mode " + std::to_string(m));
            ShowMode(m);
            ShowMode(m);  // a second showing makes nothing more
            Transform* grid = Grid(m);
            ASSERT_EQ(grid->childCount(), c.levels);
            for (int p = 0; p < c.levels; ++p) {
                const std::string b = path::LevelButton(m, p);
                ASSERT_TRUE(Exists(b)) << b;
                EXPECT_EQ(grid->GetChild(p)->gameObject(), Obj(b)) << "level " << p + 1 << " in its place";
                EXPECT_EQ(TextAt(b + "/Number"), std::to_string(p + 1));
                EXPECT_EQ(Get<LevelBtn>(b)->select_.get(), Obj(path::kContinue));
                EXPECT_EQ(Get<LevelBtn>(b)->unlock_.get(), Obj(path::kLockedNotice));
            }
            const Vec2 pitch = Get<LevelGrid>(path::Group(m))->pitch;
            for (int p = 0; p < c.levels; ++p) {
                // With 13 levels, button 8 is in row 1, column 2: it must share x with button 2
                // and y with button 6, and lie one pitch below the top row. Lower rows have
                // smaller y.
                const int row = p / c.columns, col = p % c.columns;
                const Vec2 first = At(m, row * c.columns);
                // Rows read left to right, top to bottom, each starting under the one before.
                EXPECT_NEAR(At(m, p).x, At(m, col).x, 1e-3) << p;
                EXPECT_NEAR(At(m, p).y, first.y, 1e-3) << p;
                EXPECT_NEAR(At(m, p).x - first.x, col * pitch.x, 1e-3) << p;
                EXPECT_NEAR(At(m, 0).y - first.y, row * pitch.y, 1e-3) << p;
            }
            // The full rows' block sits on the grid's centre.
            EXPECT_NEAR(At(m, 0).x, -At(m, c.columns - 1).x, 1e-3);
            // Compares the first button with the first of the last row, index (3 - 1) * 6 = 12 for
            // 13 levels. With one row it is button 0 against its own negative, so y must be 0.
            EXPECT_NEAR(At(m, 0).y, -At(m, (c.rows - 1) * c.columns).y, 1e-3);
        }
    }
}

// Levels are counted up from "Railway Track1" until a name is absent. List order does not matter,
// a gap hides everything after it (1, 3, 4 counts as 1), and the spelling must match exactly,
// including case, spaces and leading zeros.
TEST_F(LevelGridTest, ALevelSceneMissingFromTheBuildListEndsTheLevels) {
    const struct {
        std::vector<std::string> scenes;
        int levels;
    } cases[] = {
        {{"Boot", "Menu", "Railway Track1", "Railway Track2", "Railway Track3", "Test"}, 3},
        {{"Boot", "Menu", "Railway Track2", "Railway Track1"}, 2},
        {{"Boot", "Menu", "Railway Track1", "Railway Track3", "Railway Track4"}, 1},
        {{"Boot", "Menu", "Railway Track2", "Railway Track3"}, 0},
        {{"Boot", "Menu", "Railway Track01", "Railway Track 1", "railway track1"}, 0},
    };
    // Only the first level's scene file exists, so the higher counts below come from the names in
    // the list and not from files on disk.
    MenuFolder folder(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenes.back());
        std::ofstream(folder.dir / "build.json") << rr::json{{"scenes", c.scenes}}.dump();
        std::string err;
        ASSERT_TRUE(SceneManager::LoadBuildList(err)) << err;
        EXPECT_EQ(LevelCatalog::LevelCount(), c.levels);
        Unload();
        // Without this, an error logged by an earlier case would still be found by the HasLine
        // check.
        Debug::ClearLines();
        UIManager::level_selection_on = true;
        Start(Shape());
        EXPECT_EQ(Grid(0)->childCount(), c.levels);
        EXPECT_EQ(Debug::HasLine("[error] the build list has no level scenes to put in the level select"),
                  c.levels == 0);
    }
}

// Scene data that would break the level numbers, or leave the grid without buttons, is refused at
// load (and so by --check), with nothing built.
TEST_F(LevelGridTest, TheChecksRefuseAGridWithObjectsOfItsOwnOrNoButtonPrefab) {
    // Supplies a good build list and the default prefab, so each refused case fails for the one
    // thing it changes and the first case loads.
    MenuFolder folder(3);
    const struct {
        rr::json grid;
        rr::json children;
        const char* error;  // nullptr: loads
    } cases[] = {
        {{{"type", "LevelGrid"}}, rr::json::array(), nullptr},
        {{{"type", "LevelGrid"}}, {{{"name", "Ring"}}}, "the grid holds objects of its own"},
        {{{"type", "LevelGrid"}, {"prefab", "Nope"}}, rr::json::array(), "prefab 'Nope' is not a prefab"},
        {{{"type", "LevelGrid"}, {"prefab", ""}}, rr::json::array(), "prefab '' is not a prefab"},
        {{{"type", "LevelGrid"}, {"columns", 0}}, rr::json::array(), "columns is 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grid.dump() + c.children.dump());
        // The first case does build a grid; it must be gone before a later case can show that a
        // refused load left no "/Grid".
        Unload();
        std::vector<std::string> errors;
        const bool ok =
            rr::LoadSceneJson({{"objects", {{{"name", "Grid"}, {"components", {c.grid}}, {"children", c.children}}}}},
                              "grid.json", errors);
        EXPECT_EQ(ok, c.error == nullptr);
        if (!c.error) continue;
        // Exactly one message is expected, so a single mistake must not set off further errors.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("grid.json"), std::string::npos) << errors[0];
        EXPECT_FALSE(Exists("/Grid"));
    }
}

// Progress L is the number of levels cleared. Button p is cleared when p < L, open when p equals L
// and locked above that: progress 11 clears Level1 to Level11, opens Level12 and locks the rest.
// The values take in both ends, and 40 lies beyond the last level.
TEST_F(LevelGridTest, LocksAndClearedMarksFollowTheProgressAcrossTwentyFourLevels) {
    for (int L : {0, 1, 11, 22, 23, 24, 40}) {
        SCOPED_TRACE("progress " + std::to_string(L));
        // Each round starts from empty preferences, so progress from the round before cannot leak
        // in.
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt("level", L);
        PlayerPrefs::SetInt("level_oil", 5);
        Open(24);
        const Color greyed = Get<LevelGrid>(path::Group(0))->lockedCaption;
        for (int p = 0; p < 24; ++p) {
            SCOPED_TRACE("button " + std::to_string(p));
            const std::string b = path::LevelButton(0, p);
            const bool locked = L < p;
            EXPECT_EQ(Get<LevelBtn>(b)->locked, locked);
            EXPECT_EQ(Get<Image>(b + "/Lock")->enabled(), locked);
            EXPECT_EQ(Get<Text>(b + "/Number")->enabled(), !locked);
            // Locked buttons must be pressable too, since pressing one is what brings up the
            // locked notice. The prefab has its button switched off, so this also shows that it
            // was switched on.
            EXPECT_TRUE(Get<Button>(b)->interactable);
            EXPECT_EQ(Get<Text>(b + "/Title")->color, locked ? greyed : kTitleColour);
            EXPECT_EQ(Shown(b + "/Done"), p < L) << "cleared";
        }
        // The chosen level is one past the progress even beyond the end, 41 for progress 40, while
        // the card's count stops at 24 / 24.
        EXPECT_EQ(Util::selectedlevel, L + 1);
        EXPECT_EQ(TextAt(std::string(path::kCard) + "/Progress"), std::to_string(std::min(L, 24)) + " / 24");
        // Another mode's progress is its own.
        ShowMode(3);
        // Oil progress stays 5 whatever L is: buttons 0 to 4 are cleared, 5 is open and the rest
        // are locked.
        for (int p = 0; p < 24; ++p) {
            EXPECT_EQ(Get<LevelBtn>(path::LevelButton(3, p))->locked, p > 5) << p;
            EXPECT_EQ(Shown(path::LevelButton(3, p) + "/Done"), p < 5) << p;
        }
        EXPECT_EQ(TextAt(std::string(path::kCard) + "/Progress"), "5 / 24");
    }
}

// Starting from 17, winning level 18 raises the progress to 18, replaying 12 leaves it there, and
// winning 19 raises it to 19. The rounds build on each other, so their order matters.
TEST_F(LevelGridTest, WinningTheNewestLevelOpensTheNextOnTheNextVisit) {
    PlayerPrefs::SetInt("level_cargo", 17);
    for (int won : {18, 12, 19}) {
        SCOPED_TRACE("won level " + std::to_string(won));
        const int before = PlayerPrefs::GetInt("level_cargo");
        Unload();
        // The won level and the mode are set before the scene loads. The preference is read right
        // after the load with no frame run, so the component must have done its work by then.
        Util::selectedlevel = won;
        UIManager::mode_index = 1;
        std::vector<std::string> errors;
        ASSERT_TRUE(rr::LoadSceneJson(
            {{"objects", {{{"name", "Complete"}, {"components", {{{"type", "level_locking_unlocking"}}}}}}}},
            "complete.json", errors));
        // Progress moves by one at most, and only when the won level lies beyond it.
        const int after = won >= before + 1 ? before + 1 : before;
        EXPECT_EQ(PlayerPrefs::GetInt("level_cargo"), after);
        Open(24, 1);
        for (int p = 0; p < 24; ++p) {
            EXPECT_EQ(Get<LevelBtn>(path::LevelButton(1, p))->locked, p > after) << p;
            EXPECT_EQ(Shown(path::LevelButton(1, p) + "/Done"), p < after) << p;
        }
        EXPECT_EQ(Util::selectedlevel, after + 1);
    }
}

// Each plan file tries one case: extra fields, a file name that differs from the level, a missing
// title, broken JSON, wrong types, no scene, a second plan and an empty description. Level 7 has
// no plan at all, because 07.json names the second track.
TEST_F(LevelGridTest, TitlesAndDescriptionsComeFromThePlansAndFallBackToTheNumber) {
    MenuFolder folder(8, Shape());
    folder.Plan("01.json", R"({"scene": "Railway Track1", "title": "First Run", "description": "Out of the yard.",
                              "theme": "green", "junctions": [{"at": 120, "leadsOn": "left"}]})");
    // Matched by the scene it names, not by its file name.
    folder.Plan("07.json",
                R"({"scene": "Railway Track2", "title": "Over the River", "description": "Mind the bridge."})");
    folder.Plan("03.json", R"({"scene": "Railway Track3", "description": "A plan without a title."})");
    folder.Plan("04.json", R"({"scene": "Railway Track4", "title": "Broken)");
    folder.Plan("05.json", R"({"scene": "Railway Track5", "title": 5, "description": ["no"]})");
    folder.Plan("06.json", R"({"title": "Nowhere"})");
    // Track 1 already has a plan in 01.json, which must keep the level; this one is reported and
    // dropped.
    folder.Plan("08.json", R"({"scene": "Railway Track1", "title": "Second Plan"})");
    folder.Plan("notes.txt", "Railway Track6: not a plan");
    folder.Plan("09.json", R"({"scene": "Railway Track8", "title": "Harbour Line", "description": ""})");
    const struct {
        const char* title;
        const char* description;
    } want[] = {{"First Run", "Out of the yard."},
                {"Over the River", "Mind the bridge."},
                {"Level 3", "A plan without a title."},
                {"Level 4", ""},
                {"Level 5", ""},
                {"Level 6", ""},
                {"Level 7", ""},
                {"Harbour Line", ""}};
    // With progress 7, button 7 is open as well, so all eight levels can be tapped and chosen.
    PlayerPrefs::SetInt("level", 7);
    Debug::ClearLines();
    UIManager::level_selection_on = true;
    Start(Shape());
    Frames(1);
    for (int p = 0; p < 8; ++p) {
        SCOPED_TRACE("level " + std::to_string(p + 1));
        EXPECT_EQ(TextAt(path::LevelButton(0, p) + "/Title"), want[p].title);
        Tap(path::LevelButton(0, p));
        // An ASSERT, because the card's texts below mean nothing unless this level is the chosen
        // one.
        ASSERT_EQ(Util::selectedlevel, p + 1);
        EXPECT_EQ(TextAt(std::string(path::kCard) + "/Heading"), "LEVEL " + std::to_string(p + 1));
        EXPECT_EQ(TextAt(std::string(path::kCard) + "/Name"), want[p].title);
        EXPECT_EQ(TextAt(std::string(path::kCard) + "/Description"), want[p].description);
    }
    // Every mode shares the levels, so their titles.
    ShowMode(2);
    EXPECT_EQ(TextAt(path::LevelButton(2, 1) + "/Title"), "Over the River");
    for (const char* line : {"[error] level plan 04.json cannot be read as a JSON object",
                             "[error] level plan 05.json: \"title\" is not a string",
                             "[error] level plan 05.json: \"description\" is not a string",
                             "[error] level plan 06.json names no \"scene\"",
                             "[error] level plan 08.json is a second plan for 'Railway Track1'"})
        EXPECT_TRUE(Debug::HasLine(line)) << line;
    for (const std::string& line : Debug::Lines())
        EXPECT_EQ(line.find("notes.txt"), std::string::npos) << "only plans are read: " << line;

    // With no levels folder at all every level reads its number.
    const LevelCatalog none = LevelCatalog::Read((folder.dir / "nowhere").string());
    EXPECT_EQ(none.planned(), 0);
    // Asks for level 12 although the build list has eight, so the fallback title depends on
    // neither a plan nor the list.
    EXPECT_EQ(none.Of(12).title, "Level 12");
    EXPECT_EQ(none.Of(12).description, "");
}

// Four rows of six: Up and Down change the level by 6, Left and Right by 1. At an edge the
// selection stays put, so Down on Level20 and Right on Level18 do nothing, and there is no wrap to
// Level19. Selection also passes over locked levels, here those from Level11 on.
TEST_F(LevelGridTest, ArrowKeysWalkTheGridRowByRowAndEnterChoosesTheLevel) {
    PlayerPrefs::SetInt("level", 9);
    Open(24);
    EXPECT_EQ(Util::selectedlevel, 10);
    const struct {
        Key key;
        const char* selected;
    } walk[] = {{Key::Down, "Level1"},  // the first arrow picks the top-left button
                {Key::Right, "Level2"},  {Key::Down, "Level8"},   {Key::Down, "Level14"},
                {Key::Left, "Level13"},  {Key::Up, "Level7"},     {Key::Right, "Level8"},
                {Key::Down, "Level14"},  {Key::Down, "Level20"},  {Key::Down, "Level20"},  // the last row
                {Key::Up, "Level14"},    {Key::Right, "Level15"}, {Key::Right, "Level16"},
                {Key::Right, "Level17"}, {Key::Right, "Level18"}, {Key::Right, "Level18"}};  // the row's end
    for (const auto& step : walk) {
        Press(step.key);
        EXPECT_EQ(Selected(), step.selected);
    }
    // Back up to a playable level and choose it.
    Press(Key::Up);
    // Up has gone from Level18 to Level12, so three steps left reach Level9, which progress 9
    // leaves open.
    Press(Key::Left);
    Press(Key::Left);
    Press(Key::Left);
    ASSERT_EQ(Selected(), "Level9");
    Press(Key::Return);
    EXPECT_EQ(Util::selectedlevel, 9);
    EXPECT_TRUE(Shown(path::kContinue));
    EXPECT_EQ(TextAt(std::string(path::kCard) + "/Heading"), "LEVEL 9");
    GameObject* ring = Get<LevelSelectionMark>(path::Group(0))->mark.get();
    ASSERT_NE(ring, nullptr);
    // The mark becomes a child of the chosen button, so its parent tells which level it marks;
    // index 8 is Level9.
    EXPECT_EQ(ring->transform()->parent(), Obj(path::LevelButton(0, 8))->transform()) << "the ring on it";
    // A locked one only says so.
    Press(Key::Right);
    Press(Key::Right);
    ASSERT_EQ(Selected(), "Level11");
    Press(Key::Return);
    // Pressing a locked level keeps the earlier choice of 9 and swaps the Continue object for the
    // locked notice.
    EXPECT_EQ(Util::selectedlevel, 9);
    EXPECT_TRUE(Shown(path::kLockedNotice));
    EXPECT_FALSE(Shown(path::kContinue));
}
}  // namespace
}  // namespace menutest
