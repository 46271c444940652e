// Orbiting: the yaw wrap and pitch clamp of the orbit step, drag arithmetic through the drag
// surface (movements and the end of a drag), a real finger drag over the surface, and the swing
// that only shows while orbiting is on.
#include <gtest/gtest.h>

#include "camera_fixture.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/camera/camera_drag.h"

namespace {
using cameratest::CameraRigTest;
using cameratest::FlatAngle;

TEST_F(CameraRigTest, OrbitStepWrapsYawByOneTurnAndClampsPitch) {
    const struct {
        float x, y;
        std::vector<float> xAfterSteps;  // orbitX after each orbit step
        float yAfter;
    } cases[] = {
        {-400, 0, {-40, -40}, 0},  {400, 0, {40, 40}, 0}, {800, 0, {440, 80, 80}, 0},
        {-800, 0, {-440, -80}, 0}, {360, 100, {360}, 80},  // exactly one turn is left alone
        {-360, -50, {-360}, -20},                          // likewise; pitch below the lowest clamps up
        {30, 45, {30}, 45},
    };
    for (const auto& c : cases) {
        rig->orbitX = c.x;
        rig->orbitY = c.y;
        for (size_t i = 0; i < c.xAfterSteps.size(); ++i) {
            rig->ORBIT();
            EXPECT_FLOAT_EQ(rig->orbitX, c.xAfterSteps[i]) << "from " << c.x << ", step " << i + 1;
        }
        EXPECT_FLOAT_EQ(rig->orbitY, c.yAfter) << "from " << c.y;
    }
}

TEST_F(CameraRigTest, OrbitPitchClampFollowsTheLimits) {
    rig->minOrbitY = -5;
    rig->maxOrbitY = 10;
    for (auto [in, out] : std::vector<std::pair<float, float>>{{-6, -5}, {11, 10}, {3, 3}}) {
        rig->orbitY = in;
        rig->ORBIT();
        EXPECT_FLOAT_EQ(rig->orbitY, out) << in;
    }
}

TEST_F(CameraRigTest, DragsThroughTheSurfaceTurnIntoOrbitAngles) {
    GameObject* surface = GameObject::Create("DragSurface");
    auto* drag = surface->AddComponent<CameraDrag>();
    drag->customCamera = rig;

    const struct {
        float xSpeed, ySpeed;
        Vec2 delta;
        float yaw, pitch;  // degrees added
    } cases[] = {
        {50, 50, {100, 0}, 5, 0},
        {50, 50, {0, 100}, 0, -5},  // upward drags lower the pitch
        {50, 100, {-40, -20}, -2, 2},
        {200, 50, {3, 0}, 0.6f, 0},
    };
    for (const auto& c : cases) {
        rig->orbitXSpeed = c.xSpeed;
        rig->orbitYSpeed = c.ySpeed;
        const float x0 = rig->orbitX, y0 = rig->orbitY;
        PointerEventData e;
        e.delta = c.delta;
        drag->OnDrag(e);
        EXPECT_NEAR(rig->orbitX - x0, c.yaw, 1e-4) << c.delta.x << "," << c.delta.y;
        EXPECT_NEAR(rig->orbitY - y0, c.pitch, 1e-4) << c.delta.x << "," << c.delta.y;
    }

    // The end of a drag counts as one more movement, on top of those already applied.
    rig->orbitXSpeed = 50;
    const float before = rig->orbitX;
    PointerEventData end;
    end.delta = Vec2(5, 0);
    drag->OnEndDrag(end);
    EXPECT_NEAR(rig->orbitX - before, 0.25f, 1e-5);

    drag->customCamera = nullptr;
    drag->OnDrag(end);  // no view bound: nothing to turn, nothing breaks
    drag->OnEndDrag(end);
    EXPECT_NEAR(rig->orbitX - before, 0.25f, 1e-5);
}

TEST_F(CameraRigTest, AFingerDragOverTheSurfaceOrbitsTheBoundView) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* surface = GameObject::Create("DragSurface", canvas->transform());
    auto* rt = surface->AddComponent<RectTransform>();
    rt->SetAnchors(Vec2(0), Vec2(1));  // the whole screen
    surface->AddComponent<Image>();
    surface->AddComponent<CameraDrag>()->customCamera = rig;
    Frames(1);

    ASSERT_TRUE(UiSystem::Drag(surface, Vec2(200, -60)));
    Frames(1);
    // 200 canvas pixels right at 50 per 1000 px; 60 down raises the pitch by 3.
    EXPECT_NEAR(rig->orbitX, 10, 1e-3);
    EXPECT_NEAR(rig->orbitY, 3, 1e-3);
}

TEST_F(CameraRigTest, OrbitSwingsTheViewOnlyWhileOrbitingIsOn) {
    RunUntil(1.5);
    PointerEventData e;
    e.delta = Vec2(1800, 0);  // 90 degrees of yaw
    rig->OnDrag(e);
    Frames(60);
    EXPECT_LT(FlatAngle(RigPos() - TrainPos(), -TrainForward()), 1e-3f) << "orbiting off: the view stays behind";
    EXPECT_FLOAT_EQ(rig->orbitX, 90) << "the drag is kept for later";

    rig->isOrbital = true;
    Frames(1);
    EXPECT_LT(FlatAngle(RigPos() - TrainPos(), -TrainForward()), 1e-3f) << "the new offset shows from the next frame";
    Frames(1);
    const float early = FlatAngle(RigPos() - TrainPos(), -TrainForward());
    EXPECT_GT(early, 5);
    EXPECT_LT(early, 30);
    Frames(120);
    EXPECT_NEAR(FlatAngle(RigPos() - TrainPos(), -TrainForward()), 90, 0.1f) << "swung round to the side";

    rig->ResetCamera();
    Frames(120);
    EXPECT_LT(FlatAngle(RigPos() - TrainPos(), -TrainForward()), 0.1f) << "eases back behind after a reset";
}
}  // namespace
