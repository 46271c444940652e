// Level select: the buttons' lock look and selection from each mode's progress, unlocking after a
// win, the panel set-up component and the highlight ring over the selected level. The buttons are
// made from a build list of six levels, as the menu scene makes them.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/menu/level_btn.h"
#include "game/menu/level_selection_mark.h"
#include "game/progress/util.h"
#include "menu_fixture.h"

namespace menutest {
namespace {
class LevelSelectTest : public MenuTest {
protected:
    /// Starts the menu on the level selection (as after a level) and lets the buttons start.
    void OpenLevels() {
        MenuShape shape;
        shape.grid = true;
        folder_.reset();
        folder_.emplace(kLevels, shape);
        UIManager::level_selection_on = true;
        Start(shape);
        Frames(1);
    }
    std::string SpriteOf(const std::string& p) {
        Image* i = Get<Image>(p);
        return i->sprite ? i->sprite->name : "";
    }
    /// Expects mode m's buttons to look locked beyond progress L.
    void ExpectLocks(int mode, int L) {
        for (int p = 0; p < kLevels; ++p) {
            SCOPED_TRACE("button " + std::to_string(p));
            const std::string b = path::LevelButton(mode, p);
            const bool locked = L < p;
            EXPECT_EQ(Get<LevelBtn>(b)->locked, locked);
            EXPECT_EQ(Get<Image>(b + "/Lock")->enabled(), locked);
            EXPECT_EQ(Get<Text>(b + "/Number")->enabled(), !locked);
            EXPECT_EQ(SpriteOf(b), locked ? "menu_test_locked" : "menu_test_played");
            EXPECT_EQ(SpriteOf(b + "/Stairs"), locked ? "menu_test_stairs_off" : "menu_test_stairs_on");
            EXPECT_TRUE(Get<Button>(b)->interactable);
        }
    }
    /// Builds a scene of loose objects from JSON.
    void LoadObjects(rr::json objects) {
        std::vector<std::string> errors;
        ASSERT_TRUE(rr::LoadSceneJson({{"objects", objects}}, "objects.json", errors))
            << (errors.empty() ? "" : errors[0]);
    }

    static constexpr int kLevels = 6;
    std::optional<MenuFolder> folder_;  // the build list and the button prefab
};

TEST_F(LevelSelectTest, ButtonsAreLockedBeyondTheProgressAndTheNewestPlayableIsSelected) {
    for (int L : {0, 3}) {
        SCOPED_TRACE("L = " + std::to_string(L));
        Unload();
        PlayerPrefs::SetInt("level", L);
        Util::selectedlevel = 9;
        Debug::ClearLines();
        OpenLevels();
        ExpectLocks(0, L);
        EXPECT_EQ(Util::selectedlevel, L + 1);
        EXPECT_TRUE(Debug::HasLine("[info] " + std::to_string(L)));
    }
}

TEST_F(LevelSelectTest, PressingALockedLevelKeepsThePlayableChoice) {
    PlayerPrefs::SetInt("level", 3);
    OpenLevels();
    const struct {
        int button;
        int selected;
        bool notice;
    } presses[] = {{2, 3, false}, {5, 3, true}, {4, 3, true}, {3, 4, false}, {0, 1, false}};
    for (const auto& p : presses) {
        SCOPED_TRACE(p.button);
        Debug::ClearLines();
        Tap(path::LevelButton(0, p.button));
        EXPECT_EQ(Util::selectedlevel, p.selected);
        EXPECT_EQ(Shown(path::kLockedNotice), p.notice);
        EXPECT_EQ(Shown(path::kContinue), !p.notice);
        EXPECT_EQ(Debug::HasLine("[info] its locked"), p.notice);
    }
}

TEST_F(LevelSelectTest, ProgressIsPerModeAndShowsAgainWhenTheGroupIsShown) {
    PlayerPrefs::SetInt("level", 3);
    PlayerPrefs::SetInt("level_cargo", 1);
    OpenLevels();
    EXPECT_EQ(Util::selectedlevel, 4);
    UIManager* menu = Menu();
    menu->levelBack();
    menu->mode_index_selection(1);
    menu->modeSelectionBtn();
    Frames(1);
    ExpectLocks(1, 1);
    EXPECT_EQ(Util::selectedlevel, 2) << "a group's first showing selects its newest playable level";

    // Progress won meanwhile shows when the group is shown again; the selection stays.
    PlayerPrefs::SetInt("level", 4);
    menu->levelBack();
    menu->mode_index_selection(0);
    menu->modeSelectionBtn();
    Frames(1);
    ExpectLocks(0, 4);
    EXPECT_EQ(Util::selectedlevel, 2);
}

TEST_F(LevelSelectTest, AWinAtTheEdgeOfTheProgressUnlocksTheNextLevel) {
    const struct {
        int mode;
        int L;
        int selected;
        int after;
        int again;  // after the panel is shown a second time for the same level
    } cases[] = {{0, 3, 4, 4, 4}, {0, 4, 2, 4, 4}, {0, 5, 6, 6, 6}, {0, 5, 3, 5, 5}, {1, 0, 1, 1, 1}, {3, 2, 9, 3, 4}};
    const char* keys[] = {"level", "level_cargo", "level_coil", "level_oil"};
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", L " + std::to_string(c.L) + ", level " +
                     std::to_string(c.selected));
        Unload();
        PlayerPrefs::DeleteAll();
        Debug::ClearLines();
        PlayerPrefs::SetInt(keys[c.mode], c.L);
        UIManager::mode_index = c.mode;
        Util::selectedlevel = c.selected;
        LoadObjects(
            {{{"name", "LevelComplete"}, {"active", false}, {"components", {{{"type", "level_locking_unlocking"}}}}}});
        EXPECT_EQ(PlayerPrefs::GetInt(keys[c.mode]), c.L) << "nothing before the panel shows";
        Obj("/LevelComplete")->SetActive(true);
        EXPECT_EQ(PlayerPrefs::GetInt(keys[c.mode]), c.after);
        for (int m = 0; m < 4; ++m) {
            if (m == c.mode) continue;
            EXPECT_FALSE(PlayerPrefs::HasKey(keys[m])) << keys[m];
        }
        const std::vector<std::string> want = {"[info] level unlocked" + std::to_string(c.L + 1),
                                               "[info] level selected" + std::to_string(c.selected),
                                               c.after > c.L ? "[info]  new level unlock" : "[info] no need to unlock"};
        EXPECT_EQ(Debug::Lines(), want);

        // Shown once more for the same level: one more step at most, and only up to that level.
        Obj("/LevelComplete")->SetActive(false);
        Obj("/LevelComplete")->SetActive(true);
        EXPECT_EQ(PlayerPrefs::GetInt(keys[c.mode]), c.again);
    }
}

TEST_F(LevelSelectTest, PanelSetUpStartsTheOverlayAndSetsTheButtonEachTimeItIsShown) {
    const struct {
        bool withOverlay;
        bool btn;
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.withOverlay) + std::to_string(c.btn));
        Unload();
        rr::json setup = {{"type", "for_panels"}, {"select_btn", "/SelectBtn"}, {"btn_TF", c.btn}};
        if (c.withOverlay) setup["loading"] = "/Overlay";
        LoadObjects({{{"name", "Panel"}, {"active", false}, {"components", {setup}}},
                     {{"name", "Overlay"}, {"active", false}},
                     {{"name", "SelectBtn"}, {"active", !c.btn}}});
        for (int showing = 0; showing < 2; ++showing) {
            Obj("/Panel")->SetActive(true);
            EXPECT_EQ(Shown("/Overlay"), c.withOverlay);
            EXPECT_EQ(Shown("/SelectBtn"), c.btn);
            // Whatever happens while it is up is set again the next time the panel is shown.
            Obj("/Panel")->SetActive(false);
            Obj("/Overlay")->SetActive(false);
            Obj("/SelectBtn")->SetActive(!c.btn);
        }
    }
}

TEST_F(LevelSelectTest, TheRingSitsOnTopOfTheSelectedLevelsButton) {
    PlayerPrefs::SetInt("level", 3);
    OpenLevels();
    GameObject* ring = Get<LevelSelectionMark>(path::Group(0))->mark.get();
    ASSERT_NE(ring, nullptr);
    auto expectOn = [&](int mode, int p) {
        SCOPED_TRACE("on button " + std::to_string(p) + " of mode " + std::to_string(mode));
        Transform* button = Obj(path::LevelButton(mode, p))->transform();
        ASSERT_EQ(ring->transform()->parent(), button);
        EXPECT_EQ(ring->transform()->GetSiblingIndex(), button->childCount() - 1);
        EXPECT_TRUE(ring->activeSelf());
        RectTransform* rect = ring->GetComponent<RectTransform>();
        EXPECT_EQ(rect->anchorMin, Vec2(0, 0));
        EXPECT_EQ(rect->anchorMax, Vec2(1, 1));
        EXPECT_EQ(rect->sizeDelta, Vec2(0, 0));
        const Rect over = RectTransform::ScreenRectOf(ring), under = RectTransform::ScreenRectOf(button->gameObject());
        EXPECT_NEAR(over.min.x, under.min.x, 1e-3);
        EXPECT_NEAR(over.min.y, under.min.y, 1e-3);
        EXPECT_NEAR(over.max.x, under.max.x, 1e-3);
        EXPECT_NEAR(over.max.y, under.max.y, 1e-3);
        // The buttons keep their places, so their level numbers.
        Transform* group = Obj(path::Group(mode))->transform();
        EXPECT_EQ(group->childCount(), kLevels);
        for (int i = 0; i < group->childCount(); ++i)
            EXPECT_EQ(group->GetChild(i)->gameObject()->name, "Level" + std::to_string(i + 1));
    };
    expectOn(0, 3);
    Tap(path::LevelButton(0, 1));
    expectOn(0, 1);
    // A press lands on the button under the ring.
    Obj(path::kContinue)->SetActive(false);
    Tap(path::LevelButton(0, 1));
    EXPECT_TRUE(Shown(path::kContinue));
    EXPECT_EQ(Util::selectedlevel, 2);

    for (int level : {0, 7, 99, -3}) {
        SCOPED_TRACE(level);
        Util::selectedlevel = level;
        Frames(1);
        EXPECT_FALSE(ring->activeSelf());
    }
    Util::selectedlevel = 6;
    Frames(1);
    expectOn(0, 5);

    // Another mode's group takes the ring over.
    Menu()->levelBack();
    Menu()->mode_index_selection(2);
    Menu()->modeSelectionBtn();
    Frames(2);
    expectOn(2, 0);
}
}  // namespace
}  // namespace menutest
