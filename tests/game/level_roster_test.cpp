// The train roster: level setup of the chosen train, mode and livery; recording the start; and the
// revive, including trains split over two splines and junctions armed during the run.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/reflect/reflect.h"
#include "engine/render/material.h"
#include "engine/ui/slider.h"
#include "game/camera/camera_drag.h"
#include "game/camera/custom_camera.h"
#include "game/dressing/for_particles.h"
#include "game/level/game_hud_controller.h"
#include "game/level/track_sensor.h"
#include "game/level/train_input_controller.h"
#include "game/level/trainselection.h"
#include "game/menu/ui_manager.h"
#include "game/progress/util.h"
#include "level_fixture.h"
#include "platform/splines/junction_control.h"

namespace leveltest {
namespace {
const char* kCars[] = {"Loco", "Wagon1", "Wagon2"};

class RosterTest : public LevelTest {
protected:
    void Start(const LevelShape& shape = {}) {
        Load(shape);
        roster = Get<Trainselection>("/Roster");
        drive = Get<TrainInputController>("/Drive");
        hud = Get<GameHudController>("/HUD");
        main = Get<SplineComputer>("/Track/Main");
        branch = Get<SplineComputer>("/Track/Branch");
        for (const char* c : kCars) cars.push_back(Get<SplineFollower>("/Trains/Train0/" + std::string(c)));
        Frames(1);
    }
    /// A dead end, and the fail panel 2.25 s later.
    void Crash() {
        TrackSensor::OnDeadEnd.Raise();
        Seconds(2.3);
        ASSERT_TRUE(Obj("/Canvas/LevelFailed")->activeSelf());
    }
    void ExpectAtStart(const std::vector<float>& starts) {
        for (size_t i = 0; i < cars.size(); ++i) {
            SCOPED_TRACE(kCars[i]);
            EXPECT_EQ(cars[i]->spline.get(), main);
            EXPECT_FLOAT_EQ(cars[i]->GetPosition(), starts[i]);
            EXPECT_NEAR(cars[i]->transform()->position().x, starts[i], 1e-3f);
            EXPECT_NEAR(cars[i]->transform()->position().z, 0, 1e-3f);
            EXPECT_EQ(cars[i]->speed(), 0);
        }
        EXPECT_FLOAT_EQ(Get<Slider>("/Canvas/Throttle")->value(), 0);
        EXPECT_EQ(drive->currentSpeed, 0);
        EXPECT_FALSE(drive->isLevelFailed);
        EXPECT_FALSE(Obj("/Canvas/LevelFailed")->activeSelf());
    }
    void Drive(float throttle, double seconds) {
        Get<Slider>("/Canvas/Throttle")->SetValue(throttle);
        Seconds(seconds);
    }
    Trainselection* roster = nullptr;
    TrainInputController* drive = nullptr;
    GameHudController* hud = nullptr;
    SplineComputer* main = nullptr;
    SplineComputer* branch = nullptr;
    std::vector<SplineFollower*> cars;
};

TEST_F(RosterTest, SetupShowsOnlyTheChosenTrainWithItsModesWagonsAndLivery) {
    const struct { int train, mode, livery; } cases[] = {{2, 1, 3}, {0, 0, 0}, {1, 3, 2}};
    const char* modes[] = {"Passenger", "Cargo", "Coil", "Oil"};
    for (const auto& c : cases) {
        SCOPED_TRACE("train " + std::to_string(c.train) + " mode " + std::to_string(c.mode));
        world.UnloadCurrentScene();
        TrackSensor::OnDeadEnd.Clear();
        Debug::ClearLines();
        Util::TrainIndex = c.train;
        UIManager::mode_index = c.mode;
        UIManager::texture_index = c.livery;
        Load();
        roster = Get<Trainselection>("/Roster");
        EXPECT_EQ(Trainselection::instance.get(), roster);
        const std::string mine = "/Trains/Train" + std::to_string(c.train);
        for (int t = 0; t < 3; ++t)
            EXPECT_EQ(Obj("/Trains/Train" + std::to_string(t))->activeSelf(), t == c.train) << "train " << t;
        for (int m = 0; m < 4; ++m) {
            EXPECT_EQ(Obj(mine + "/Boggies/" + modes[m])->activeSelf(), m == c.mode) << modes[m];
            if (c.train != 0) {
                EXPECT_TRUE(Obj(std::string("/Trains/Train0/Boggies/") + modes[m])->activeSelf()) << "never read";
            }
        }
        // The wagons' material is shared: painting it once repaints every wagon that uses it.
        EXPECT_EQ(Material::Get("level_test_wagons"), roster->buggy);
        EXPECT_EQ(roster->buggy->GetTexture("_MainTex"), roster->buggy_texture[static_cast<size_t>(c.livery)]);
        EXPECT_TRUE(Debug::HasLine("[info] train_index" + std::to_string(c.train)));
        EXPECT_TRUE(Debug::HasLine("[info] 4")) << "the wagon holder's child count";

        // The drive controller took the same train: followers, views and the drag surface.
        drive = Get<TrainInputController>("/Drive");
        ASSERT_EQ(drive->splineControllers.size(), 3u);
        EXPECT_EQ(drive->splineControllers[0].get(), Get<SplineFollower>(mine + "/Loco"));
        EXPECT_EQ(drive->cameralist[0].get(), Obj(mine + "/Views/View0"));
        EXPECT_TRUE(Obj(mine + "/Views/View0")->activeInHierarchy());
        EXPECT_EQ(Get<CameraDrag>("/Canvas/Drag")->customCamera.get(), Get<CustomCamera>(mine + "/Views/View0"));
    }
}

// A train, livery or mode index the level has nothing for (carried from a bigger roster, or set
// by hand) never stops the level: each is named once as an error and written back as 0, so train
// 0 runs with livery 0 and the passenger set, whichever of the drive controller and the roster is
// enabled first; the start is recorded and the revive works on that train, and a restart loads
// without a word.
TEST_F(RosterTest, AStaleIndexPlaysTrainZeroLiveryZeroOrThePassengerSet) {
    const struct {
        int train, livery, mode;
    } cases[] = {{9, 2, 1}, {-1, 1, 3}, {1, 7, 2}, {2, -1, 0}, {1, 3, 4}, {0, 1, -1}, {9, 7, 4}, {3, 4, 4}};
    const char* modes[] = {"Passenger", "Cargo", "Coil", "Oil"};
    for (const auto& c : cases)
        for (bool driveFirst : {false, true}) {
            const bool staleTrain = c.train < 0 || c.train >= 3, staleLivery = c.livery < 0 || c.livery >= 4,
                       staleMode = c.mode < 0 || c.mode >= 4;
            const int train = staleTrain ? 0 : c.train, livery = staleLivery ? 0 : c.livery,
                      mode = staleMode ? 0 : c.mode;
            SCOPED_TRACE("train " + std::to_string(c.train) + " livery " + std::to_string(c.livery) + " mode " +
                         std::to_string(c.mode) + (driveFirst ? ", drive controller first" : ", roster first"));
            world.UnloadCurrentScene();
            TrackSensor::OnDeadEnd.Clear();
            Debug::ClearLines();
            Util::TrainIndex = c.train;
            UIManager::texture_index = c.livery;
            UIManager::mode_index = c.mode;
            LevelShape shape;
            shape.driveFirst = driveFirst;
            Load(shape);
            roster = Get<Trainselection>("/Roster");
            drive = Get<TrainInputController>("/Drive");
            main = Get<SplineComputer>("/Track/Main");

            EXPECT_EQ(Util::TrainIndex, train);
            EXPECT_EQ(UIManager::texture_index, livery);
            EXPECT_EQ(UIManager::mode_index, mode);
            std::vector<std::string> errors;
            for (const std::string& l : Debug::Lines())
                if (l.rfind("[error]", 0) == 0) errors.push_back(l);
            auto named = [&](const std::string& what) {
                return std::count_if(errors.begin(), errors.end(),
                                     [&](const std::string& e) { return e.find(what) != std::string::npos; });
            };
            EXPECT_EQ(named("Util.TrainIndex " + std::to_string(c.train) + " "), staleTrain ? 1 : 0);
            EXPECT_EQ(named("UIManager.texture_index " + std::to_string(c.livery) + " "), staleLivery ? 1 : 0);
            EXPECT_EQ(named("UIManager.mode_index " + std::to_string(c.mode) + " "), staleMode ? 1 : 0);
            EXPECT_EQ(static_cast<int>(errors.size()), staleTrain + staleLivery + staleMode);
            EXPECT_TRUE(Debug::HasLine("[info] train_index" + std::to_string(train)));

            const std::string mine = "/Trains/Train" + std::to_string(train);
            for (int t = 0; t < 3; ++t)
                EXPECT_EQ(Obj("/Trains/Train" + std::to_string(t))->activeSelf(), t == train) << "train " << t;
            for (int m = 0; m < 4; ++m)
                EXPECT_EQ(Obj(mine + "/Boggies/" + modes[m])->activeSelf(), m == mode) << modes[m];
            EXPECT_EQ(roster->buggy->GetTexture("_MainTex"), roster->buggy_texture[static_cast<size_t>(livery)]);
            ASSERT_EQ(drive->splineControllers.size(), 3u);
            EXPECT_EQ(drive->splineControllers[0].get(), Get<SplineFollower>(mine + "/Loco"));
            EXPECT_EQ(drive->cameralist[0].get(), Obj(mine + "/Views/View0"));
            EXPECT_TRUE(Obj(mine + "/Views/View0")->activeInHierarchy());

            // The run goes on with that train: its start is recorded, it drives, and a revive
            // brings it back.
            Seconds(1.1);
            EXPECT_EQ(roster->trainSplines[static_cast<size_t>(train)].splinepositions,
                      (std::vector<float>{20, 12, 4}));
            cars.clear();
            for (const char* car : kCars) cars.push_back(Get<SplineFollower>(mine + "/" + car));
            Drive(10, 3);
            EXPECT_GT(cars[0]->GetPosition(), 25);
            Crash();
            roster->do_revivie();
            ExpectAtStart({20, 12, 4});

            // A restart, or the next level, finds the globals put right.
            world.UnloadCurrentScene();
            TrackSensor::OnDeadEnd.Clear();
            Debug::ClearLines();
            Load(shape);
            for (const std::string& l : Debug::Lines()) EXPECT_NE(l.rfind("[error]", 0), 0u) << l;
            EXPECT_TRUE(Obj(mine)->activeSelf());
        }
}

TEST_F(RosterTest, StartIsRecordedAfterOneSecondOfPlay) {
    Start();
    Seconds(0.5);
    cars[0]->SetPosition(25);  // where the level really puts the locomotive at its first second
    Seconds(0.4);
    EXPECT_FLOAT_EQ(roster->trainSplines[0].splinepositions[0], 20) << "not yet";
    EXPECT_TRUE(roster->all_coins.empty());
    Seconds(0.15);
    EXPECT_EQ(roster->trainSplines[0].splinepositions, (std::vector<float>{25, 12, 4}));
    EXPECT_EQ(Debug::Lines().back(), "[info] 3") << "the number of followers";
    ASSERT_EQ(roster->all_coins.size(), 2u) << "active coin groups only";
    EXPECT_EQ(roster->all_coins[0].get(), Obj("/Coins/Group0"));
    EXPECT_EQ(roster->all_coins[1].get(), Obj("/Coins/Group1"));
    EXPECT_EQ(roster->startSplines().size(), 3u);
}

TEST_F(RosterTest, ReviveReturnsTheTrainToItsStartAtRestEveryTime) {
    Start();
    Seconds(1.1);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("revive " + std::to_string(round + 1));
        Drive(10, 3);
        ASSERT_GT(cars[0]->GetPosition(), 25);
        Obj("/Coins/Group1")->SetActive(false);  // hidden by a junction indicator on the way
        if (round == 0) Destroy(Obj("/Coins/Group0"));
        Get<for_particles>("/Sparks")->child_off();  // the train went through the effects
        Frames(1);
        drive->BreakBtnPressed();  // the brake after a crash leaves a crumb of speed
        Crash();
        drive->BreakBtnUp();
        EXPECT_EQ(Time::timeScale, 1);
        roster->do_revivie();
        ExpectAtStart({20, 12, 4});
        EXPECT_TRUE(Obj("/Coins/Group1")->activeSelf());
        EXPECT_TRUE(Obj("/Sparks/Fx1")->activeSelf()) << "the particle toggle lit again";
        EXPECT_FALSE(Obj("/Sparks/Fx0")->activeSelf());
        EXPECT_EQ(Time::timeScale, 1);
        Seconds(1);
        EXPECT_FLOAT_EQ(cars[0]->GetPosition(), 20) << "the train waits for the throttle";
    }
}

TEST_F(RosterTest, ReviveRejoinsASplitTrainAndResetsTheJunctions) {
    Start();
    Seconds(1.1);
    Drive(10, 2);
    // The locomotive and the first wagon took the branch at an armed junction; the last wagon had
    // not reached it yet. The run also disarmed a junction the level starts armed.
    JunctionControl* atMain = Get<JunctionControl>("/Track/Main/P2");
    JunctionControl* atBranch = Get<JunctionControl>("/Track/Branch/Q2");
    atMain->junction = true;
    atBranch->junction = false;
    cars[0]->SetSpline(branch, 30);
    cars[1]->SetSpline(branch, 22);
    cars[2]->SetDistance(94);
    Crash();
    roster->do_revivie();
    ExpectAtStart({20, 12, 4});
    EXPECT_FALSE(atMain->junction);
    EXPECT_TRUE(atBranch->junction);
}

TEST_F(RosterTest, ReviveBeforeTheStartIsRecordedUsesTheLevelData) {
    LevelShape noToggle;
    noToggle.particles = false;  // a level without a particle toggle skips relighting
    Start(noToggle);
    Seconds(0.3);
    cars[0]->SetSpline(branch, 15);
    cars[1]->SetPosition(40);
    TrackSensor::OnDeadEnd.Raise();
    roster->do_revivie();
    ExpectAtStart({20, 12, 4});
    Seconds(1);
    EXPECT_EQ(roster->trainSplines[0].splinepositions, (std::vector<float>{20, 12, 4}));
}

TEST_F(RosterTest, ReviveRelightsTheParticleToggleEnabledLast) {
    LevelShape noToggle;
    noToggle.particles = false;
    Start(noToggle);
    for_particles::instance = nullptr;  // whatever an earlier level left
    // No toggle yet: nothing to relight, and nothing breaks.
    roster->do_revivie();

    // Two toggles, each lighting its child 0; the one enabled last is relit.
    auto toggle = [](const std::string& name) {
        GameObject* g = GameObject::Create(name);
        GameObject::Create("Fx", g->transform());
        return g->AddComponent<for_particles>();
    };
    for_particles* first = toggle("ToggleA");
    for_particles* last = toggle("ToggleB");
    first->child_off();
    last->child_off();
    roster->do_revivie();
    EXPECT_FALSE(Obj("/ToggleA/Fx")->activeSelf());
    EXPECT_TRUE(Obj("/ToggleB/Fx")->activeSelf()) << "the one enabled last";

    world.DestroyImmediate(last->gameObject());
    roster->do_revivie();
    EXPECT_FALSE(Obj("/ToggleA/Fx")->activeSelf()) << "the last one is gone: nothing is relit";
    for (const std::string& line : Debug::Lines()) EXPECT_NE(line.rfind("[error]", 0), 0u) << line;
}

TEST_F(RosterTest, LevelStaticsAreRegisteredForDumpsAndTheCommandLine) {
    Start();
    for (const char* name :
         {"Trainselection.instance", "TrainInputController.instance", "GameHudController.instance"}) {
        const rr::StaticInfo* s = rr::FindStatic(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_TRUE(s->get().is_string()) << name << " names its object";
        EXPECT_FALSE(s->set) << name << " is read-only";
    }
    EXPECT_EQ(rr::FindStatic("Trainselection.instance")->get(), "/Roster");
    std::string err;
    for (const char* flag : {"GameHudController.for_rain", "GameHudController.for_snow"}) {
        const rr::StaticInfo* s = rr::FindStatic(flag);
        ASSERT_NE(s, nullptr) << flag;
        ASSERT_TRUE(s->set(true, err)) << err;
        EXPECT_EQ(s->get(), true);
    }
    EXPECT_TRUE(GameHudController::for_rain && GameHudController::for_snow);
}
}  // namespace
}  // namespace leveltest
