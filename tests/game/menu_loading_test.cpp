// Loading: the menu's level load behind its bar (real-time delay, the scene it asks for, a level
// that does not exist), and the two self-timed bars, one counted in frames and one in real seconds.
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/progress/util.h"
#include "menu_fixture.h"

namespace menutest {
namespace {
// Drives the menu's delayed level load and two bars that fill by themselves. The load tests create
// a MenuFolder first and then bring the menu up through SceneManager, because the load replaces
// the active scene. The bar tests build one overlay from JSON with LoadOverlay, step time, and
// read the result back through Fill, Label and OverlayShown. Time::timeScale is global, so the
// tests that change it set it back to 1 at their end.
class LoadingTest : public MenuTest {
protected:
    /// Builds the generated menu as the scene manager does (build index 1 of the folder).
    void OpenMenu() {
        std::string err;
        // A failing ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(SceneManager::LoadNow("Menu", err)) << err;
        Frames(1);
    }
    /// Runs frames until the menu is replaced (at most `limit` real seconds). Returns the real
    /// seconds, counted from now, at which the loading bar first left `sentinel`, or -1.
    double RunUntilReplaced(float sentinel, std::vector<float>& fills, double limit = 5) {
        // Held as a Ref because the bar dies with the menu during the loop; get() then gives null,
        // which ends the loop.
        Ref<Image> bar = Get<Image>(path::kFiller);
        // The sentinel must differ from the first value the load writes, or that write goes
        // unnoticed: with 0.5, a reset to 0 counts as the move.
        bar->SetFillAmount(sentinel);
        const double from = Time::unscaledTime;
        double moved = -1;
        while (SceneManager::activeSceneName() == "Menu" && Time::unscaledTime < from + limit) {
            Frames(1);
            Image* b = bar.get();
            if (!b) break;  // the menu is gone
            // The comparison is exact, so the sentinel has to be a value the bar stores unchanged.
            // From this frame on every fill is recorded; if the bar never moves, the result stays
            // -1 and fills stays empty.
            if (moved < 0 && b->fillAmount() != sentinel) moved = Time::unscaledTime - from;
            if (moved >= 0) fills.push_back(b->fillAmount());
        }
        return moved;
    }
    /// Builds a canvas holding one overlay with a bar and a label and the given component on it.
    void LoadOverlay(rr::json component) {
        // The names matter: components refer to "./Bar" and "./Label", and the readers below use
        // the full paths from the canvas.
        rr::json overlay = {{"name", "Overlay"},
                            {"components", {component}},
                            {"children",
                             {{{"name", "Bar"}, {"components", {{{"type", "Image"}, {"imageType", "Filled"}}}}},
                              {{"name", "Label"}, {"components", {{{"type", "Text"}}}}}}}};
        rr::json scene = {
            {"objects", {{{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", {overlay}}}}}};
        std::vector<std::string> errors;
        ASSERT_TRUE(rr::LoadSceneJson(scene, "overlay.json", errors)) << (errors.empty() ? "" : errors[0]);
    }
    float Fill() { return Get<Image>("/Canvas/Overlay/Bar")->fillAmount(); }
    std::string Label() { return Get<Text>("/Canvas/Overlay/Label")->text; }
    bool OverlayShown() { return Shown("/Canvas/Overlay"); }
};

TEST_F(LoadingTest, SelectShowsLoadingAtOnceAndLoadsOneAndAHalfRealSecondsLater) {
    // At scale 0 the scaled clock stands still, so a delay measured on it would never end.
    for (float scale : {1.0f, 0.0f}) {
        SCOPED_TRACE(scale);
        MenuFolder folder(3);
        OpenMenu();
        Util::selectedlevel = 2;
        Menu()->LevelSelect();
        Frames(1);
        // Set only after the menu's first frame, because the menu's start puts timeScale back to
        // 1.
        Time::timeScale = scale;
        Menu()->selectTrainBtn();
        EXPECT_TRUE(Shown(path::kLoading));
        EXPECT_FALSE(Shown(path::kShowroom));
        std::vector<float> fills;
        const double moved = RunUntilReplaced(0.5f, fills);
        EXPECT_NEAR(moved, 1.5, 0.01) << "the load starts after 1.5 s of real time";
        ASSERT_FALSE(fills.empty());
        EXPECT_EQ(fills.front(), 0) << "the bar shows the new load's progress";
        // Neighbours are compared from the second entry on, so the bar may pause but must not run
        // backwards.
        for (size_t i = 1; i < fills.size(); ++i) EXPECT_GE(fills[i], fills[i - 1]);
        EXPECT_GT(fills.back(), 0);
        EXPECT_EQ(SceneManager::activeSceneName(), "Railway Track2");
        EXPECT_TRUE(Exists("/Level2"));
        Time::timeScale = 1;
    }
}

TEST_F(LoadingTest, LevelSelectionShowsLoadingOnlyWhenTheLoadStarts) {
    MenuFolder folder(3);
    OpenMenu();
    // Kept as a Ref so that the check after the delay can tell a destroyed panel from a hidden
    // one.
    Ref<GameObject> loading = Obj(path::kLoading);
    Menu()->level_selection(3);
    EXPECT_EQ(Util::selectedlevel, 3);
    EXPECT_FALSE(loading->activeSelf());
    EXPECT_TRUE(Shown(path::kMain)) << "no panel changes before the load";
    // The two waits bracket the 1.5 s delay: 1.45 s is still before it, and 1.45 + 0.06 = 1.51 s
    // is just past it.
    Seconds(1.45);
    EXPECT_FALSE(loading->activeSelf());
    Seconds(0.06);
    ASSERT_TRUE(loading);
    EXPECT_TRUE(loading->activeSelf());
    // The panel is already up while the old scene is still active; the load needs some further
    // frames to swap the scenes.
    EXPECT_EQ(SceneManager::activeSceneName(), "Menu");
    Frames(5);
    EXPECT_EQ(SceneManager::activeSceneName(), "Railway Track3");
}

TEST_F(LoadingTest, TheChosenLevelNamesTheSceneAndAMissingOneFallsBackToTheMenu) {
    const struct {
        int level;
        const char* scene;
        // The folder holds 12 levels, so 12 is the last that exists and 13 is the first that does
        // not.
        bool missing;
    } cases[] = {{12, "Railway Track12", false}, {1, "Railway Track1", false}, {13, "Menu", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        MenuFolder folder(12);
        OpenMenu();
        Debug::ClearLines();
        Menu()->level_selection(c.level);
        Seconds(1.6);
        Frames(5);
        EXPECT_EQ(SceneManager::activeSceneName(), c.scene);
        EXPECT_FALSE(SceneManager::fatal());
        // Compared with the flag rather than just expected, so the existing levels also prove that
        // no such error is logged.
        EXPECT_EQ(Debug::HasLine("[error] Scene 'Railway Track" + std::to_string(c.level) +
                                 "' couldn't be loaded because it has not been added to the build settings"),
                  c.missing);
    }
}

TEST_F(LoadingTest, FrameCountedBarStopsOnTheHundredAndTwentyFirstFrame) {
    for (bool stays : {false, true}) {
        SCOPED_TRACE(stays);
        Unload();
        LoadOverlay(
            {{"type", "FakeLoading"}, {"filler", "./Bar"}, {"fillcounter", "./Label"}, {"loading_active", stays}});
        // Each frame adds 0.0075 and the label drops the fraction: two frames give 1.5 %, shown as
        // "1%", and 121 give 90.75 %, shown as "90%". The last step runs 200 frames more to prove
        // that the bar has stopped, whether or not the overlay stays up.
        const struct {
            int frames;  // to run before the check
            float fill;
            const char* label;
            bool shown;
        } steps[] = {
            {1, 0.0075f, "0%", true},   {1, 0.015f, "1%", true},
            {118, 0.9f, "89%", true},  // 120 steps stay just short of 0.9
            {1, 0.9075f, "90%", stays}, {200, 0.9075f, "90%", stays},
        };
        int frame = 0;
        for (const auto& s : steps) {
            Frames(s.frames);
            frame += s.frames;
            SCOPED_TRACE(frame);
            // The 1e-5 tolerance would accept a fill on either side of 0.9, so frame 120 gets a
            // strict comparison instead; reaching 0.9 here would end the bar a frame early.
            if (frame == 120) {
                EXPECT_LT(Fill(), 0.9f);
            } else {
                EXPECT_NEAR(Fill(), s.fill, 1e-5);
            }
            EXPECT_EQ(Label(), s.label);
            EXPECT_EQ(OverlayShown(), s.shown);
        }
        // Shown again: from an empty bar.
        Obj("/Canvas/Overlay")->SetActive(false);
        // The fill is read before another frame runs, so the reset has to happen on activation
        // itself.
        Obj("/Canvas/Overlay")->SetActive(true);
        EXPECT_EQ(Fill(), 0);
        Frames(1);
        EXPECT_NEAR(Fill(), 0.0075f, 1e-7);
    }
}

TEST_F(LoadingTest, FrameCountedBarWithoutALabelAnimatesTheBarOnly) {
    LoadOverlay({{"type", "FakeLoading"}, {"filler", "./Bar"}});
    Frames(60);
    // 60 frames of 0.0075 make 0.45; the 61 that follow reach frame 121, where the overlay hides
    // because loading_active is not given.
    EXPECT_NEAR(Fill(), 0.45f, 1e-4);
    EXPECT_EQ(Label(), "");
    Frames(61);
    EXPECT_FALSE(OverlayShown());
}

TEST_F(LoadingTest, RealTimeBarFillsWhilePausedAndHidesPastNinetyPercent) {
    LoadOverlay({{"type", "panel_loading"}, {"bar", "./Bar"}});
    Time::timeScale = 0;
    Seconds(2);
    // 0.4 after 2 s means 0.2 per second, so 0.9 is due at 4.5 s. The next checks fall at 4.4 s,
    // still shown, and 4.6 s, hidden.
    EXPECT_NEAR(Fill(), 0.4f, 0.005f);
    EXPECT_TRUE(OverlayShown());
    Seconds(2.4);
    EXPECT_TRUE(OverlayShown());
    Seconds(0.2);
    EXPECT_FALSE(OverlayShown());
    EXPECT_GT(Fill(), 0.9f);

    // Exactly at 0.9 it stays; the first frame past it hides it.
    Obj("/Canvas/Overlay")->SetActive(true);
    EXPECT_EQ(Fill(), 0) << "shown again: from an empty bar";
    Get<Image>("/Canvas/Overlay/Bar")->SetFillAmount(0.9f);
    // A frame of zero length adds nothing to the fill, which leaves it at exactly the limit.
    world.Frame(0);
    EXPECT_TRUE(OverlayShown());
    EXPECT_EQ(Fill(), 0.9f);
    world.Frame(1.0 / 60.0);
    EXPECT_FALSE(OverlayShown());
    Time::timeScale = 1;
}
}  // namespace
}  // namespace menutest
