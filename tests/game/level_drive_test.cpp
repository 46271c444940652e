// Driving the chosen train: throttle settling, coasting, the brake near zero, a dead end, pause,
// and the camera views with the drag surface.
#include <cmath>
#include <set>

#include "engine/audio/audio_source.h"
#include "engine/core/application.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/camera/camera_drag.h"
#include "game/camera/custom_camera.h"
#include "game/level/track_sensor.h"
#include "game/level/train_input_controller.h"
#include "level_fixture.h"

namespace leveltest {
namespace {
constexpr float kStep = 2.0f / 60.0f;  // one throttle or brake step at 60 frames per second

// The share of a gauge or of the volume expected for a speed: 0.1 and below give 0, 20 gives 1,
// and 10 gives 9.9 / 19.9, about 0.497. Written out here on its own, so that the tests do not lean
// on the controller's Remap.
float Display(float v) { return std::clamp((v - 0.1f) / 19.9f, 0.0f, 1.0f); }

// Loads the fixture level in a chosen shape and keeps pointers to the controller, the throttle and
// the chosen train's followers. Tests then move the sliders, run frames at 60 a second and read
// back speeds, positions and displays.
class DriveTest : public LevelTest {
protected:
    // May be called several times in one test, as the table-driven ones do. Each call replaces the
    // level and fetches the pointers again, since the old ones belong to the unloaded scene.
    void Start(const LevelShape& shape = {}) {
        world.UnloadCurrentScene();
        // The event is static and outlives a scene. It is cleared after the old scene is gone and
        // before the new one loads, so that Raise reaches the listeners of the current level only.
        TrackSensor::OnDeadEnd.Clear();
        Load(shape);
        drive = Get<TrainInputController>("/Drive");
        throttle = Get<Slider>("/Canvas/Throttle");
        // Front to back, the same order in which the controller is expected to hold them; the
        // binding test compares the two by index.
        followers = {Get<SplineFollower>("/Trains/Train0/Loco"), Get<SplineFollower>("/Trains/Train0/Wagon1"),
                     Get<SplineFollower>("/Trains/Train0/Wagon2")};
    }
    std::string Speedo() { return Get<Text>("/Canvas/Speedo")->text; }
    void ExpectAllFollowersAt(float speed) {
        for (SplineFollower* f : followers) EXPECT_FLOAT_EQ(f->speed(), speed) << f->gameObject()->name;
    }
    // Null until Start has run.
    TrainInputController* drive = nullptr;
    Slider* throttle = nullptr;
    std::vector<SplineFollower*> followers;
};

TEST_F(DriveTest, EnableBindsTheChosenTrainAndAsksForSixtyFrames) {
    Start();
    EXPECT_EQ(TrainInputController::instance.get(), drive);
    EXPECT_EQ(Application::targetFrameRate, 60);
    // The sizes are asserted, not just expected, because the loop below indexes the list.
    ASSERT_EQ(drive->splineControllers.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(drive->splineControllers[i].get(), followers[i]);
    ASSERT_EQ(drive->cameralist.size(), 3u);
    EXPECT_TRUE(Obj("/Trains/Train0/Views/View0")->activeSelf());
    EXPECT_FALSE(Obj("/Trains/Train0/Views/View1")->activeSelf());
    EXPECT_EQ(Get<CameraDrag>("/Canvas/Drag")->customCamera.get(), Get<CustomCamera>("/Trains/Train0/Views/View0"));
}

TEST_F(DriveTest, ThrottleSettlesAtOrJustUnderItsValue) {
    const struct {
        float target;
        std::set<std::string> speedo;
    } cases[] = {{10, {"81", "90"}}, {5, {"36", "45"}}, {20, {"171", "180"}}, {0.5f, {"0"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        Start();
        throttle->SetValue(c.target);
        Frames(1);
        EXPECT_NEAR(drive->currentSpeed, kStep, 1e-5f) << "one step of acceleration × frame time";
        float highest = 0;
        // 900 frames are 15 seconds, and the largest target, 20, takes 10 seconds at 2 per second.
        // The highest speed is noted on each frame, so an overshoot lasting a single frame is
        // caught too.
        for (int i = 0; i < 900; ++i) {
            Frames(1);
            highest = std::max(highest, drive->currentSpeed);
        }
        EXPECT_LE(highest, c.target + 1e-4f) << "a gain past the target is taken back in the same frame";
        EXPECT_GE(drive->currentSpeed, c.target - kStep - 1e-4f);
        ExpectAllFollowersAt(drive->currentSpeed);
        EXPECT_TRUE(c.speedo.count(Speedo())) << Speedo();
        // The speed is cut to a whole number before the multiplication, so 9.97 shows 81 and not
        // 89.
        EXPECT_EQ(Speedo(), std::to_string(static_cast<int>(drive->currentSpeed) * 9));
        EXPECT_FLOAT_EQ(Get<Image>("/Canvas/SpeedGauge")->fillAmount(), Display(drive->currentSpeed));
        EXPECT_FLOAT_EQ(Get<Image>("/Canvas/ThrottleGauge")->fillAmount(), Display(c.target));
        EXPECT_FLOAT_EQ(Get<AudioSource>("/Drive")->volume(), Display(drive->currentSpeed));
    }
}

// A throttle at zero means no drive, not a target of zero: the speed holds. Any other value is a
// target that the train speeds up or slows down to.
TEST_F(DriveTest, ThrottleAtZeroCoastsAndALowerThrottleSlowsAtTheThrottleRate) {
    Start();
    throttle->SetValue(8);
    Frames(400);
    const float cruising = drive->currentSpeed;
    throttle->SetValue(0);
    const float before = followers[0]->GetPosition();
    // 300 frames are 5 seconds, hence the distance of cruising × 5, about 40 m at a speed of 8.
    Frames(300);
    ExpectAllFollowersAt(cruising);
    EXPECT_FLOAT_EQ(drive->currentSpeed, cruising);
    EXPECT_NEAR(followers[0]->GetPosition() - before, cruising * 5, 0.05f) << "the train rolls on";

    throttle->SetValue(6);
    // 30 steps of 1/30 take off 1, from about 8 to about 7. That is still above the target of 6,
    // so the rate is measured before the speed settles.
    Frames(30);
    EXPECT_NEAR(drive->currentSpeed, cruising - 30 * kStep, 1e-3f) << "slowing uses acceleration, not the brake rate";
}

TEST_F(DriveTest, BrakeSlowsAtItsRateAndHoversBelowOneStepNearZero) {
    Start();
    drive->Deacceleration = 3;  // a rate different from the throttle's shows which one is used
    throttle->SetValue(1);
    Frames(200);
    const float start = drive->currentSpeed;
    drive->BreakBtnPressed();
    EXPECT_FLOAT_EQ(Get<Slider>("/Canvas/Brake")->value(), 0);
    // 15 frames at 3 per second take off 0.75, which leaves about 0.25 of the starting 1, so zero
    // is not reached yet. At the throttle's rate the loss would be only 0.5. The throttle still
    // stands at 1, so the pressed brake overrides it.
    Frames(15);
    EXPECT_NEAR(drive->currentSpeed, start - 15 * 3 / 60.0f, 1e-3f);
    ExpectAllFollowersAt(drive->currentSpeed);
    for (int i = 0; i < 180; ++i) {
        Frames(1);
        // The remaining 0.25 or so goes in about five steps of 0.05. Ten frames are allowed for
        // that before the hover band, above zero and under one step, is required.
        if (i < 10) continue;
        ASSERT_GT(drive->currentSpeed, 0) << "frame " << i;
        ASSERT_LT(drive->currentSpeed, 3 / 60.0f + 1e-6f) << "frame " << i;
    }
    EXPECT_EQ(Speedo(), "0");
    drive->BreakBtnUp();
    EXPECT_FLOAT_EQ(Get<Slider>("/Canvas/Brake")->value(), 1);
    EXPECT_FALSE(drive->isBreakPressed);
}

TEST_F(DriveTest, DeadEndStopsTheTrainAndTheDisplayKeepsTheLastSpeed) {
    Start();
    throttle->SetValue(10);
    Frames(600);
    const float last = drive->currentSpeed;
    // Raised directly, without driving the train into a dead end, so the test covers the
    // controller's reaction and not the sensor's detection.
    TrackSensor::OnDeadEnd.Raise();
    EXPECT_TRUE(drive->isLevelFailed);
    ExpectAllFollowersAt(0);
    EXPECT_FLOAT_EQ(drive->currentSpeed, last);

    // A new throttle value must not restart a failed train. The followers and the sound stay at
    // zero, while the speedometer and the speed gauge keep reading currentSpeed, which nothing
    // resets.
    throttle->SetValue(15);
    const float pos = followers[0]->GetPosition();
    Frames(60);
    ExpectAllFollowersAt(0);
    EXPECT_FLOAT_EQ(followers[0]->GetPosition(), pos);
    EXPECT_FLOAT_EQ(Get<AudioSource>("/Drive")->volume(), 0);
    EXPECT_EQ(Speedo(), std::to_string(static_cast<int>(last) * 9));
    EXPECT_FLOAT_EQ(Get<Image>("/Canvas/SpeedGauge")->fillAmount(), Display(last));

    // The brake still runs while currentSpeed is above zero: a stopped follower gets the magnitude
    // of one negative step, and from then on the speed stays within one step (with equal frames
    // the next step lands on zero exactly, and the brake has nothing left to do).
    drive->BreakBtnPressed();
    Frames(1);
    // The followers stand at 0, so one brake step gives 0 - 1/30, and its magnitude 1/30 becomes
    // the speed. The old value of about 10 is gone after this one frame.
    EXPECT_NEAR(drive->currentSpeed, kStep, 1e-6f);
    ExpectAllFollowersAt(drive->currentSpeed);
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        ASSERT_GE(drive->currentSpeed, 0);
        ASSERT_LE(drive->currentSpeed, kStep + 1e-6f);
        ExpectAllFollowersAt(drive->currentSpeed);
    }
}

TEST_F(DriveTest, PausedDisplaysUpdateButNothingMoves) {
    Start();
    throttle->SetValue(5);
    Frames(300);
    const float speed = drive->currentSpeed;
    const float pos = followers[0]->GetPosition();
    // With a time scale of zero each frame lasts no time, so the throttle and brake steps come to
    // nothing, yet the frames still run and refresh the displays.
    Time::timeScale = 0;
    throttle->SetValue(15);
    drive->BreakBtnPressed();
    Frames(30);
    drive->BreakBtnUp();
    Frames(30);
    ExpectAllFollowersAt(speed);
    EXPECT_FLOAT_EQ(drive->currentSpeed, speed);
    EXPECT_FLOAT_EQ(followers[0]->GetPosition(), pos);
    EXPECT_FLOAT_EQ(Get<Image>("/Canvas/ThrottleGauge")->fillAmount(), Display(15));
    // Set by hand to show that the speedometer follows currentSpeed even while paused: 3.5 is cut
    // to 3, and 3 × 9 = 27.
    drive->currentSpeed = 3.5f;
    Frames(1);
    EXPECT_EQ(Speedo(), "27");
    // The time scale is static and would carry over. The checks above are EXPECTs, which do not
    // end the test, so a failed one still lets this line run.
    Time::timeScale = 1;
}

TEST_F(DriveTest, RemapIsLinearAndUnclamped) {
    EXPECT_FLOAT_EQ(TrainInputController::Remap(0.1f, 0.1f, 20, 0, 1), 0);
    EXPECT_FLOAT_EQ(TrainInputController::Remap(20, 0.1f, 20, 0, 1), 1);
    // 30 lies three spans of 10 above the start, so the result is 5 + 3 × 2 = 11, outside the
    // range of 5 to 7. A caller that needs a bounded share has to clamp it.
    EXPECT_FLOAT_EQ(TrainInputController::Remap(30, 0, 10, 5, 7), 11);
    EXPECT_FLOAT_EQ(TrainInputController::Remap(-5, 0, 10, 0, 1), -0.5f);
}

// The active view is the number of presses modulo the number of views: 4 presses over 3 views end
// at 1, and 3 presses come back to 0.
TEST_F(DriveTest, CameraButtonCyclesTheViewsAndTheDragSurfaceFollows) {
    const struct {
        int views;
        int presses;
        int active;
    } cases[] = {{3, 4, 1}, {3, 3, 0}, {1, 1, 0}, {1, 3, 0}, {2, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.views) + " views, " + std::to_string(c.presses) + " presses");
        LevelShape shape;
        shape.views = c.views;
        Start(shape);
        std::vector<ActivationProbe*> probes;
        for (int v = 0; v < c.views; ++v)
            probes.push_back(Get<ActivationProbe>("/Trains/Train0/Views/View" + std::to_string(v)));
        // Loading the level may already have enabled the first view, so enables are counted from
        // here. Disables are compared without a starting count, which also requires that none
        // happened before the first press.
        const int enables0 = probes[0]->enables;
        for (int i = 0; i < c.presses; ++i) drive->CameraSwitch();
        EXPECT_EQ(drive->cameraindex, c.active);
        for (int v = 0; v < c.views; ++v)
            EXPECT_EQ(Obj("/Trains/Train0/Views/View" + std::to_string(v))->activeSelf(), v == c.active)
                << "view " << v;
        const std::string active = "/Trains/Train0/Views/View" + std::to_string(c.active);
        EXPECT_EQ(Get<CameraDrag>("/Canvas/Drag")->customCamera.get(), Get<CustomCamera>(active));
        if (c.views == 1) {
            // The only view goes off and straight back on for each press.
            EXPECT_EQ(probes[0]->enables - enables0, c.presses);
            EXPECT_EQ(probes[0]->disables, c.presses);
        }
    }
}
}  // namespace
}  // namespace leveltest
