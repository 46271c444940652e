// The chase step: which side of the train the view sits on, the rigid first second and the lag
// after it, a paused game, pitch and roll, and a view with no train to follow.
#include <gtest/gtest.h>

#include "camera_fixture.h"

namespace {
using cameratest::CameraRigTest;
using cameratest::ExpectNear;
using cameratest::FlatAngle;

TEST_F(CameraRigTest, AwakeFindsTheCameraBelowTheRigAndTheTrainsSensor) {
    EXPECT_EQ(rig->thisCam.get(), camera);
    EXPECT_EQ(rig->junction_obj.get(), sensor);
}

TEST_F(CameraRigTest, DirectionOneSitsAheadLookingBackAnythingElseBehind) {
    const struct {
        int direction;
        float along;  // metres along the train's heading from the train to the rig
    } cases[] = {{1, 6}, {-1, -6}, {0, -6}, {7, -6}};
    for (const auto& c : cases) {
        rig->direction = c.direction;
        Frames(1);
        const Vec3 want = trainStart + TrainForward() * c.along + Vec3(0, 2, 0);
        ExpectNear(RigPos(), want, 1e-3f, "direction " + std::to_string(c.direction));
        // It looks at the train: along the heading from behind, against it from ahead.
        const Vec3 fwd = rigObject->transform()->forward();
        EXPECT_NEAR(FlatAngle(fwd, TrainPos() - RigPos()), 0, 0.05f) << c.direction;
        EXPECT_LT(fwd.y, 0) << "the view looks down at the train";
    }
}

TEST_F(CameraRigTest, ChaseFollowsRigidlyInTheFirstSecondThenLags) {
    rig->TPSRotationDamping = 5;
    Frames(30);                                           // half a second
    train->transform()->SetEulerAngles(Vec3(0, 180, 0));  // now heading -z
    Frames(1);
    ExpectNear(RigPos(), trainStart - TrainForward() * 6.0f + Vec3(0, 2, 0), 1e-3f, "snapped behind");

    RunUntil(1.5);
    train->transform()->SetEulerAngles(Vec3(0, 90, 0));  // a sharp turn back to +x
    Frames(1);
    const float behind = FlatAngle(RigPos() - TrainPos(), -TrainForward());
    // One frame at rate 5 closes 1 − e^(−5/60) ≈ 8 % of the 90 degree turn.
    EXPECT_GT(behind, 80);
    EXPECT_LT(behind, 85);
    EXPECT_NEAR(glm::length(RigPos() - (TrainPos() + Vec3(0, 2, 0))), 6, 1e-3) << "distance holds while it swings";

    Frames(180);
    EXPECT_LT(FlatAngle(RigPos() - TrainPos(), -TrainForward()), 0.5f) << "caught up after three seconds";
}

TEST_F(CameraRigTest, PausedGameFreezesRotationFieldOfViewAndOrbitButStillPlacesTheRig) {
    rig->isOrbital = true;
    rig->orbitX = 30;
    RunUntil(1.5);
    const Vec3 offset = RigPos() - TrainPos();
    const Quat rotation = rigObject->transform()->rotation();
    const float fov = camera->fieldOfView;
    ASSERT_GT(FlatAngle(offset, -TrainForward()), 1) << "the orbit is on its way";

    Time::timeScale = 0;
    rig->orbitX = 90;                                              // a drag while paused
    train->transform()->SetEulerAngles(Vec3(0, 0, 0));             // turned ...
    train->transform()->SetPosition(trainStart + Vec3(0, 0, 20));  // ... and moved
    Frames(10);
    ExpectNear(RigPos() - TrainPos(), offset, 1e-3f, "same offset, around the train's new place");
    EXPECT_NEAR(std::fabs(glm::dot(rigObject->transform()->rotation(), rotation)), 1, 1e-5) << "same rotation";
    EXPECT_FLOAT_EQ(camera->fieldOfView, fov);
}

TEST_F(CameraRigTest, PitchIsExactWithTimeStoppedAndRollFollowsTheYawAngle) {
    rig->TPSPitchAngle = 7;
    rig->TPSYawAngle = 12;
    RunUntil(0.5);
    Time::timeScale = 0;
    Frames(1);
    const Transform* t = rigObject->transform();
    const Vec3 toTrain = glm::normalize(TrainPos() - RigPos());
    const float lookDown = glm::degrees(std::asin(-toTrain.y));
    const float viewDown = glm::degrees(std::asin(-t->forward().y));
    EXPECT_NEAR(viewDown - lookDown, 7, 1e-3) << "pitch factor is exactly 1 at dt 0";
    // The roll turns the view's up away from the vertical plane through the view axis.
    const Vec3 level = glm::normalize(glm::cross(t->forward(), glm::cross(Vec3(0, 1, 0), t->forward())));
    const float roll = glm::degrees(std::acos(std::min(1.0f, glm::dot(level, t->up()))));
    EXPECT_NEAR(roll, 12, 1e-2);

    Time::timeScale = 1;
    Frames(1);
    const float viewDownRunning = glm::degrees(std::asin(-t->forward().y));
    EXPECT_NEAR(viewDownRunning - lookDown, 7 * (1 - 0.25f / 60), 1e-3) << "pitch factor 1 − dt/4 while running";
}

TEST_F(CameraRigTest, OffsetsShiftTheRigAfterItLooksAtTheTrain) {
    rig->TPSOffsetX = 1;
    rig->TPSOffsetY = 0.5f;
    Frames(1);
    const Vec3 base = trainStart - TrainForward() * 6.0f + Vec3(0, 2, 0);
    const Vec3 shift = RigPos() - base;
    // Right of a view along +x is -z; its up leans back toward the train.
    EXPECT_NEAR(shift.z, -1, 1e-3);
    EXPECT_NEAR(glm::length(shift), std::sqrt(1.25f), 1e-3);
    EXPECT_GT(shift.y, 0.45f);
    EXPECT_GT(shift.x, 0) << "rig's up tilts toward the train it looks down at";
}

TEST_F(CameraRigTest, NoTrainOrAnInactiveOneLeavesTheRigAndFieldOfViewAlone) {
    const struct {
        const char* name;
        void (*apply)(CameraRigTest&);
    } cases[] = {
        {"train destroyed", [](CameraRigTest& t) { Destroy(t.train); }},
        {"train inactive", [](CameraRigTest& t) { t.train->SetActive(false); }},
        {"target removed", [](CameraRigTest& t) { t.rig->RemoveTarget(); }},
    };
    for (const auto& c : cases) {
        Rebuild();
        Frames(2);
        const Vec3 placed = RigPos();
        rig->targetFieldOfView = 40;
        c.apply(*this);
        Frames(1);  // a destroyed train is gone at the end of this frame
        const Vec3 held = RigPos();
        const float heldFov = camera->fieldOfView;
        Frames(30);
        ExpectNear(RigPos(), held, 1e-6f, c.name);
        ExpectNear(held, placed, 1e-4f, c.name);
        if (std::string(c.name) == "train inactive") {
            EXPECT_LT(camera->fieldOfView, heldFov - 1) << "an inactive train still counts for the field of view";
        } else {
            EXPECT_FLOAT_EQ(camera->fieldOfView, heldFov) << c.name << ": no easing without a train";
        }
    }
}

TEST_F(CameraRigTest, RemoveTargetLetsGoOfTheParentAndKeepsThePlacement) {
    rigObject->transform()->SetParent(train->transform(), true);
    Frames(3);
    const Vec3 placed = RigPos();
    rig->RemoveTarget();
    EXPECT_EQ(rigObject->transform()->parent(), nullptr);
    EXPECT_FALSE(rig->playerCar);
    ExpectNear(RigPos(), placed, 1e-4f);
    train->transform()->SetPosition(trainStart + Vec3(50, 0, 0));
    Frames(5);
    ExpectNear(RigPos(), placed, 1e-4f, "neither the chase nor a parent moves it now");
}
}  // namespace
