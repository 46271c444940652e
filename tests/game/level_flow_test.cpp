// The level flow: win and fail sequences in real and scaled time, pause, the turn arrows, restart,
// next and main menu, and the weather ring with its flags carried across levels.
#include <climits>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/text.h"
#include "game/junction/switch_controll_button_handler.h"
#include "game/level/game_hud_controller.h"
#include "game/level/track_sensor.h"
#include "game/menu/ui_manager.h"
#include "game/progress/util.h"
#include "level_fixture.h"

namespace leveltest {
namespace {
// Drives the HUD controller by calling its handlers directly and then advancing frames, checking
// panels on both sides of each expected moment.
class FlowTest : public LevelTest {
protected:
    // The one frame lets the first-frame work happen, such as setting the time scale to 1 and
    // subscribing to dead ends, before a test acts.
    void Start(const LevelShape& shape = {}) {
        Load(shape);
        hud = Get<GameHudController>("/HUD");
        Frames(1);
    }
    // Reads the object's own flag, so an inactive parent does not change the answer.
    bool Shown(const std::string& path) { return Obj(path)->activeSelf(); }
    // Points into the scene that Start loaded and dangles once that scene is replaced; tests that
    // change scenes go through GameHudController::instance instead.
    GameHudController* hud = nullptr;
};

TEST_F(FlowTest, FirstFrameRunsTheLevelAndListensForDeadEnds) {
    Load();
    hud = Get<GameHudController>("/HUD");
    // The instance is already set by loading alone, before a frame has run.
    EXPECT_EQ(GameHudController::instance.get(), hud);
    Time::timeScale = 0;  // whatever the previous scene left
    Frames(1);
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_EQ(TrackSensor::OnDeadEnd.size(), 2u) << "the HUD and the drive controller";
}

TEST_F(FlowTest, WinPaysOneHundredFreezesAndShowsConfettiThenPanelInRealTime) {
    // A balance near the top holds at the 32-bit limit instead of wrapping round to a debt.
    const struct {
        int balance, after;
    } cases[] = {{0, 100}, {1200, 1300}, {INT_MAX - 100, INT_MAX}, {INT_MAX - 40, INT_MAX}, {INT_MAX, INT_MAX}};
    // Each case needs a fresh level because a win leaves time frozen and the panels shown. The
    // balance is stored before the level loads.
    for (const auto& [balance, after] : cases) {
        SCOPED_TRACE(balance);
        world.UnloadCurrentScene();
        PlayerPrefs::SetInt("coins", balance);
        Start();
        // A marker value, so reading "100" afterwards proves that the win wrote the text.
        Get<Text>("/Canvas/LevelComplete/Cash")->text = "999";
        const double scaled = Time::time;
        hud->TrackSensor_OnTrainParking();
        EXPECT_EQ(Util::GetCoins(), after);
        EXPECT_EQ(Get<Text>("/Canvas/LevelComplete/Cash")->text, "100");
        EXPECT_FALSE(Shown("/Canvas/Controls"));
        EXPECT_EQ(Time::timeScale, 0);
        // Checks run at 0.95, 1.05, 3.90 and 4.00 seconds after the win, which puts the confetti
        // at about one second and the panel just under three seconds later. Seconds counts real
        // time, so it advances although the time scale is 0.
        Seconds(0.95);
        EXPECT_FALSE(Shown("/Canvas/Confetti"));
        Seconds(0.1);
        EXPECT_TRUE(Shown("/Canvas/Confetti"));
        Seconds(2.85);
        EXPECT_FALSE(Shown("/Canvas/LevelComplete"));
        Seconds(0.1);
        EXPECT_TRUE(Shown("/Canvas/LevelComplete"));
        EXPECT_EQ(Time::timeScale, 0);
        EXPECT_EQ(Time::time, scaled) << "the world stays frozen";
    }
}

// With the time scale at 1 both clocks run alike, so the panel is due at 2 + 0.25 = 2.25 s: still
// hidden at 2.20 and shown at 2.30. The pause test below separates the two clocks.
TEST_F(FlowTest, FailPanelFollowsTwoScaledSecondsAndAQuarterRealSecond) {
    Start();
    TrackSensor::OnDeadEnd.Raise();
    EXPECT_EQ(Time::timeScale, 1) << "a failed run does not freeze time";
    Seconds(1.95);
    EXPECT_TRUE(hud->IsInvoking("show_fail"));
    Seconds(0.1);
    EXPECT_FALSE(hud->IsInvoking("show_fail"));
    EXPECT_FALSE(Shown("/Canvas/LevelFailed"));
    Seconds(0.15);
    EXPECT_FALSE(Shown("/Canvas/LevelFailed"));
    Seconds(0.1);
    EXPECT_TRUE(Shown("/Canvas/LevelFailed"));
}

// The dead ends come at 0 and 0.5 s, so the panels are due at about 2.25 and 2.75 s. The first is
// seen and hidden at 2.5 s, and the second has brought it back by 3.1 s.
TEST_F(FlowTest, TwoDeadEndsScheduleTheFailPanelTwice) {
    Start();
    TrackSensor::OnDeadEnd.Raise();
    Seconds(0.5);
    TrackSensor::OnDeadEnd.Raise();
    Seconds(2.0);
    ASSERT_TRUE(Shown("/Canvas/LevelFailed"));
    Obj("/Canvas/LevelFailed")->SetActive(false);  // a second pending call shows it again
    Seconds(0.6);
    EXPECT_TRUE(Shown("/Canvas/LevelFailed"));
    Seconds(3);
    EXPECT_TRUE(Shown("/Canvas/LevelFailed")) << "and it stays";
}

// One of the two scaled seconds is used up before the pause. The five frozen seconds must not
// count towards the other, while the pause panel itself still opens because its delay is in real
// time.
TEST_F(FlowTest, PauseDuringTheFailDelayPostponesTheFailPanel) {
    Start();
    TrackSensor::OnDeadEnd.Raise();
    Seconds(1);
    hud->pauseBtnHandler();
    EXPECT_EQ(Time::timeScale, 0);
    Seconds(0.1);
    EXPECT_FALSE(Shown("/Canvas/Pause"));
    Seconds(0.1);
    EXPECT_TRUE(Shown("/Canvas/Pause")) << "0.15 s of real time while frozen";
    Seconds(5);
    EXPECT_FALSE(Shown("/Canvas/LevelFailed"));
    EXPECT_TRUE(hud->IsInvoking("show_fail"));
    hud->resumeBtnHandler();
    // Resuming takes effect inside the call, with no frame in between.
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(Shown("/Canvas/Pause"));
    // From the resume, 1 s of play and the 0.25 s delay put the panel at 1.25 s; the checks fall
    // at 1.15 and 1.30 s.
    Seconds(1.15);
    EXPECT_FALSE(Shown("/Canvas/LevelFailed")) << "the remaining second of play and 0.25 s are still due";
    Seconds(0.15);
    EXPECT_TRUE(Shown("/Canvas/LevelFailed"));
}

TEST_F(FlowTest, ArrowsShowThePendingTurnAndKeepTheirStateWithNone) {
    // A reference to static state that outlives the level. It is set to none before Start because
    // Start runs a frame: a leftover right turn would show the right arrow there and break the
    // first step.
    Turn& pending = SwitchControllButtonHandler::turnType;
    pending = Turn::none;
    Start();
    Obj("/Canvas/Left")->SetActive(true);  // whatever the level data shows at start
    const struct {
        Turn turn;
        bool left, right;
    } steps[] = {{Turn::none, true, false},
                 {Turn::right, false, true},
                 {Turn::none, false, true},
                 {Turn::left, true, false},
                 {Turn::none, true, false}};
    // Rows build on each other: a none row expects the arrows of the row before it, so reordering
    // them changes the expected values.
    for (const auto& s : steps) {
        pending = s.turn;
        Frames(1);
        EXPECT_EQ(Shown("/Canvas/Left"), s.left) << "turn " << static_cast<int>(s.turn);
        EXPECT_EQ(Shown("/Canvas/Right"), s.right) << "turn " << static_cast<int>(s.turn);
    }
    pending = Turn::right;  // what a fresh process starts with
}

// Walks through three levels and off the end. Next from level 3 raises the selected level to 4,
// for which the build list has no scene, so the error is logged and the menu opens instead.
TEST_F(FlowTest, RestartNextAndMenuReplaceTheScene) {
    SceneFolder folder(3);
    std::string err;
    ASSERT_TRUE(SceneManager::LoadNow("Railway Track1", err)) << err;
    Frames(1);
    const struct {
        const char* button;
        const char* scene;
        int level;
    } steps[] = {{"restart", "Railway Track1", 1},
                 {"next", "Railway Track2", 2},
                 {"restart", "Railway Track2", 2},
                 {"next", "Railway Track3", 3},
                 {"next", "Menu", 4}};
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.button) + " -> " + s.scene);
        // Held as a Ref because it turns false when its object is destroyed, which a raw pointer
        // could not show.
        Ref<GameHudController> current = GameHudController::instance;
        ASSERT_TRUE(current);
        std::string(s.button) == "next" ? current->nextBtnHandler() : current->RestartBtn();
        // The selected level changes within the button call, while the scene is checked only after
        // the following frame.
        EXPECT_EQ(Util::selectedlevel, s.level);
        Frames(1);
        EXPECT_EQ(SceneManager::activeSceneName(), s.scene);
        EXPECT_FALSE(SceneManager::fatal());
        EXPECT_FALSE(current) << "the old scene is gone";
        EXPECT_EQ(static_cast<bool>(GameHudController::instance), std::string(s.scene) != "Menu");
    }
    EXPECT_TRUE(Debug::HasLine(
        "[error] Scene 'Railway Track4' couldn't be loaded because it has not been added to the build settings"));
    EXPECT_EQ(GameHudController::instance.get(), nullptr) << "the last level's controller is gone";
    EXPECT_EQ(TrackSensor::OnDeadEnd.size(), 0u) << "nothing is left listening in the menu";
}

TEST_F(FlowTest, MainMenuOpensTheLevelSelectionAndAWinIsUnfrozenByTheNextScene) {
    SceneFolder folder(2);
    std::string err;
    // Set by hand to agree with the scene opened by name on the next line, so that the restart
    // below comes back to level 2.
    Util::selectedlevel = 2;
    ASSERT_TRUE(SceneManager::LoadNow("Railway Track2", err)) << err;
    Frames(1);
    GameHudController::instance->TrackSensor_OnTrainParking();
    ASSERT_EQ(Time::timeScale, 0);
    // Restarts while the time scale is still 0, which shows that a scene change does not depend on
    // scaled time.
    GameHudController::instance->RestartBtn();
    Frames(1);
    EXPECT_EQ(SceneManager::activeSceneName(), "Railway Track2");
    EXPECT_EQ(Time::timeScale, 1) << "the new level's first frame unfreezes";

    GameHudController::instance->mainMenu();
    Frames(1);
    EXPECT_EQ(SceneManager::activeSceneName(), "Menu");
    EXPECT_TRUE(UIManager::level_selection_on);
    EXPECT_EQ(Util::selectedlevel, 2);
}

// The expected state after one weather step: `counter` is the value after the step, and `sky` is a
// key into the test's map of skyboxes.
struct Look {
    int counter;
    bool sunOn;
    float intensity;
    const char* sky;
    bool rain, snow;
};

TEST_F(FlowTest, WeatherStepsThroughSevenLooksAndComesBackToClearDay) {
    Start();
    Light* sun = Get<Light>("/Sun");
    const std::map<std::string, std::shared_ptr<Material>> skies = {
        {"cloudy", hud->cloudy}, {"night", hud->night}, {"day", hud->my_sky}};
    // Without this check a null skybox would compare equal to a null material and the sky
    // expectations would prove nothing.
    ASSERT_TRUE(hud->cloudy && hud->night && hud->my_sky);
    // The level starts at counter 0, so the first step lands on 1. Rows 1 to 3 are the cloudy day
    // dry, in rain and in snow, and rows 4 to 6 repeat that at night with the sun object off. The
    // last row expects 0.5 and not the scene's 0.8, because clear day does not write the intensity
    // and the dimmed value stays.
    const Look ring[] = {{1, true, 0.5f, "cloudy", false, false}, {2, true, 0.2f, "cloudy", true, false},
                         {3, true, 0.5f, "cloudy", false, true},  {4, false, 0.5f, "night", false, false},
                         {5, false, 0.5f, "night", true, false},  {6, false, 0.5f, "night", false, true},
                         {0, true, 0.5f, "day", false, false}};
    // The second lap starts from the dimmed sun the first one left, which shows that the looks do
    // not depend on the initial state.
    for (int lap = 0; lap < 2; ++lap)
        for (const Look& l : ring) {
            SCOPED_TRACE("lap " + std::to_string(lap) + ", counter " + std::to_string(l.counter));
            hud->change_weather();
            EXPECT_EQ(hud->counter, l.counter);
            EXPECT_EQ(Obj("/Sun")->activeSelf(), l.sunOn);
            EXPECT_FLOAT_EQ(sun->intensity, l.intensity);
            EXPECT_EQ(RenderSettings::skybox, skies.at(l.sky));
            EXPECT_EQ(GameHudController::for_rain, l.rain);
            EXPECT_EQ(GameHudController::for_snow, l.snow);
            // The counter has to be the last line logged, so a log call added after it in
            // change_weather would fail here.
            EXPECT_EQ(Debug::Lines().back(), "[info] " + std::to_string(l.counter));
        }
}

// The ring covers 0 to 6. From 9 a single step gives 0, not 10.
TEST_F(FlowTest, CounterOutsideTheRingGivesClearDay) {
    LevelShape shape;
    shape.counter = 9;
    Start(shape);
    // Snow on and sun off are set up as the opposite of clear day, so the step has to reset both.
    GameHudController::for_snow = true;
    Obj("/Sun")->SetActive(false);
    hud->change_weather();
    EXPECT_EQ(hud->counter, 0);
    EXPECT_TRUE(Obj("/Sun")->activeSelf());
    EXPECT_FLOAT_EQ(Get<Light>("/Sun")->intensity, 0.8f) << "clear day leaves the intensity alone";
    EXPECT_EQ(RenderSettings::skybox, hud->my_sky);
    EXPECT_FALSE(GameHudController::for_rain || GameHudController::for_snow);
}

TEST_F(FlowTest, RainAndSnowFlagsOutliveTheLevelButTheLookDoesNot) {
    SceneFolder folder(2);
    std::string err;
    ASSERT_TRUE(SceneManager::LoadNow("Railway Track1", err)) << err;
    Frames(1);
    // Five steps from counter 0 reach row 5 of the ring above: night, rain, sun object off.
    for (int i = 0; i < 5; ++i) GameHudController::instance->change_weather();  // rainy night
    ASSERT_TRUE(GameHudController::for_rain);
    ASSERT_FALSE(Obj("/Sun")->activeSelf());
    GameHudController::instance->nextBtnHandler();
    Frames(1);
    ASSERT_EQ(SceneManager::activeSceneName(), "Railway Track2");
    EXPECT_TRUE(GameHudController::for_rain) << "still raining in the new level";
    EXPECT_FALSE(GameHudController::for_snow);
    // The counter and the sun come from the new scene's data, whereas the rain flag is static and
    // survives. Until the next step the level therefore has rain at counter 0, a pairing the ring
    // itself does not contain.
    EXPECT_EQ(GameHudController::instance->counter, 0);
    EXPECT_TRUE(Obj("/Sun")->activeSelf()) << "the new level's own light";
    EXPECT_FLOAT_EQ(Get<Light>("/Sun")->intensity, 0.8f);
    GameHudController::instance->change_weather();
    EXPECT_FALSE(GameHudController::for_rain) << "the first step is the dry cloudy day";
    EXPECT_EQ(GameHudController::instance->counter, 1);
}
}  // namespace
}  // namespace leveltest
