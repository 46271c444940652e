// What the view shows: field-of-view easing and sprint, impacts that narrow the view, putting the
// rig to rest, and hiding or showing the camera.
#include <gtest/gtest.h>

#include "camera_fixture.h"

namespace {
using cameratest::CameraRigTest;
using cameratest::ExpectNear;

// SetSprintFOV only moves the target; the camera's own value changes as frames run, and only while
// the rig has a train, which the fixture supplies. The first frame closes 5/60 of the 30 degree
// gap, giving 52.5. Each later frame leaves 11/12 of what remains, so 120 frames bring the gap to
// under 0.001 degrees, well inside the 0.01 tolerance.
TEST_F(CameraRigTest, FieldOfViewEasesTowardTheSprintAndNormalTargets) {
    camera->fieldOfView = 50;
    rig->SetSprintFOV(true);
    EXPECT_FLOAT_EQ(rig->targetFieldOfView, 80);
    Frames(1);
    EXPECT_NEAR(camera->fieldOfView, 50 + 30 * 5.0f / 60, 1e-3) << "eased by 5 × dt of the gap";
    Frames(120);
    EXPECT_NEAR(camera->fieldOfView, 80, 0.01);
    rig->SetSprintFOV(false);
    Frames(120);
    EXPECT_NEAR(camera->fieldOfView, 50, 0.01);
}

// The expected narrowing equals the closing speed in m/s up to a cap of 15 degrees: 10 m/s takes
// 60 to 50, while 40 m/s stops at 45. The threshold is inclusive at 5 m/s, and that row's normal
// points along the velocity instead of against it, so the sign of the contact normal must not
// matter.
TEST_F(CameraRigTest, HardKnocksNarrowTheViewSoftOnesAndBumpsFromBelowDoNot) {
    const struct {
        const char* name;
        Vec3 velocity;
        Vec3 normal;
        float narrowedBy;  // 0: ignored
    } cases[] = {
        {"4 m/s head-on", {0, 0, 4}, {0, 0, -1}, 0},
        {"10 m/s head-on", {0, 0, 10}, {0, 0, -1}, 10},
        {"40 m/s head-on", {0, 0, 40}, {0, 0, -1}, 15},
        {"5 m/s head-on, just enough", {5, 0, 0}, {1, 0, 0}, 5},
        {"40 m/s along the rig's up", {0, 40, 0}, {0, 1, 0}, 0},
        {"40 m/s glancing off a side wall", {0, 0, 40}, {1, 0, 0}, 0},
    };
    for (const auto& c : cases) {
        rigObject->transform()->SetRotation(Quat(1, 0, 0, 0));  // up is world up
        rig->playerCar = nullptr;                               // keep the rig where it is
        // Both values start over for each case because a knock lowers the target and leaves it
        // lowered. Without this, the 55 left by the 5 m/s case would fail the ignored case after
        // it.
        camera->fieldOfView = 60;
        rig->targetFieldOfView = 60;
        ContactReport report;
        report.relativeVelocity = c.velocity;
        report.contacts.push_back(ContactPoint{Vec3(0), c.normal});
        rig->Collision(report);
        EXPECT_NEAR(rig->targetFieldOfView, 60 - c.narrowedBy, 1e-4) << c.name;
    }
}

// The target is never set here, so the first checks rely on a freshly built rig already aiming at
// 60. Each ignored knock must leave that value alone for the next check to mean anything.
TEST_F(CameraRigTest, KnocksAreIgnoredWhileHiddenOrDisabledOrWithoutContacts) {
    ContactReport hard;
    hard.relativeVelocity = Vec3(0, 0, 20);
    hard.contacts.push_back(ContactPoint{Vec3(0), Vec3(0, 0, -1)});
    rig->playerCar = nullptr;
    rigObject->transform()->SetRotation(Quat(1, 0, 0, 0));
    camera->fieldOfView = 60;

    rig->isRendering = false;
    rig->Collision(hard);
    EXPECT_FLOAT_EQ(rig->targetFieldOfView, 60);
    rig->isRendering = true;
    rig->SetEnabled(false);
    rig->Collision(hard);
    EXPECT_FLOAT_EQ(rig->targetFieldOfView, 60);
    rig->SetEnabled(true);
    rig->Collision(ContactReport{hard.relativeVelocity, {}});
    EXPECT_FLOAT_EQ(rig->targetFieldOfView, 60);

    // A second knock narrows from the view as it is then, not from the target.
    rig->Collision(hard);
    // The 20 m/s knock hits the 15 degree cap, so 60 becomes 45.
    EXPECT_FLOAT_EQ(rig->targetFieldOfView, 45);
    // This puts the camera away from the target of 45, so the two possible starting points give
    // different answers: 50 - 15 = 35 from the view, 30 from the target.
    camera->fieldOfView = 50;
    rig->Collision(hard);
    EXPECT_FLOAT_EQ(rig->targetFieldOfView, 35);
}

TEST_F(CameraRigTest, ResetCameraPutsEverythingBackToRest) {
    cameraObject->transform()->localPosition = Vec3(1, 2, 3);
    cameraObject->transform()->SetLocalEulerAngles(Vec3(10, 20, 30));
    pivot->transform()->localPosition = Vec3(0, 1, 0);
    pivot->transform()->SetLocalEulerAngles(Vec3(0, 45, 0));
    camera->orthographic = true;
    rig->orbitX = 120;
    rig->orbitY = 30;
    // Differs from the 50 that the easing test returns to, so the last check proves the reset
    // reads this field.
    rig->normalFOV = 55;

    rig->playerCar = nullptr;
    rig->GetTarget();
    EXPECT_FLOAT_EQ(rig->orbitX, 120) << "no train: GetTarget does nothing";
    EXPECT_TRUE(camera->orthographic);

    rig->playerCar = train;
    rig->GetTarget();
    ExpectNear(cameraObject->transform()->localPosition, Vec3(0), 0);
    ExpectNear(pivot->transform()->localPosition, Vec3(0), 0);
    // A quaternion and its negative are the same rotation, hence the absolute value; 1 means no
    // rotation is left.
    EXPECT_FLOAT_EQ(std::fabs(glm::dot(cameraObject->transform()->localRotation, Quat(1, 0, 0, 0))), 1);
    EXPECT_FLOAT_EQ(std::fabs(glm::dot(pivot->transform()->localRotation, Quat(1, 0, 0, 0))), 1);
    EXPECT_FLOAT_EQ(rig->orbitX, 0);
    EXPECT_FLOAT_EQ(rig->orbitY, 0);
    EXPECT_FALSE(camera->orthographic);
    EXPECT_FLOAT_EQ(rig->targetFieldOfView, 55);
}

TEST_F(CameraRigTest, ToggleCameraHidesAndShowsTheCameraFromTheNextFrame) {
    Frames(1);
    ASSERT_TRUE(cameraObject->activeInHierarchy());
    rig->ToggleCamera(false);
    EXPECT_TRUE(cameraObject->activeSelf()) << "takes effect on the next frame";
    Frames(1);
    EXPECT_FALSE(cameraObject->activeSelf());
    const Vec3 hiddenAt = RigPos();
    train->transform()->SetPosition(trainStart + Vec3(0, 0, 30));
    camera->fieldOfView = 30;
    Frames(5);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 30) << "a hidden view does not ease its field of view";
    EXPECT_FALSE(RigPos() == hiddenAt) << "the rig keeps following the train while hidden";

    rig->ToggleCamera(true);
    Frames(1);
    EXPECT_TRUE(cameraObject->activeInHierarchy());

    // A camera switched off before the rig woke is still the rig's camera.
    Rebuild();
    cameraObject->SetActive(false);
    GameObject* other = GameObject::Create("Rig2");
    GameObject* otherPivot = GameObject::Create("Pivot", other->transform());
    GameObject* otherCam = GameObject::Create("Camera", otherPivot->transform());
    Camera* cam2 = otherCam->AddComponent<Camera>();
    // Must come before the rig is added, since the rig looks for its camera during AddComponent,
    // as the check before any frame shows.
    otherCam->SetActive(false);
    auto* rig2 = other->AddComponent<CustomCamera>();
    EXPECT_EQ(rig2->thisCam.get(), cam2);
    Frames(1);
    EXPECT_TRUE(otherCam->activeSelf()) << "switched on by the rig";
}
}  // namespace
