// The showroom camera: it glides to its target by four times the frame time's share of the
// distance, turns at a rate set by the whole remaining angle, snaps when close, and stands still
// without a target or while time is frozen.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/world/world.h"
#include "game/camera/store_camera.h"

namespace {
class StoreCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        cam = GameObject::Create("ShowroomCamera");
        store = cam->AddComponent<StoreCamera>();
        view = GameObject::Create("View");
    }
    Transform* Cam() { return cam->transform(); }
    Transform* View() { return view->transform(); }
    /// Puts the camera and its viewpoint where a case wants them.
    void Place(Vec3 camPos, Vec3 camEuler, Vec3 viewPos, Vec3 viewEuler) {
        Cam()->SetPositionAndRotation(camPos, rr::EulerToQuat(camEuler));
        View()->SetPositionAndRotation(viewPos, rr::EulerToQuat(viewEuler));
        store->target = View();
    }
    float Remaining() { return glm::length(View()->position() - Cam()->position()); }
    /// Degrees between the camera's and the viewpoint's rotations (in double, from the relative turn).
    double Angle() {
        const Quat a = Cam()->rotation(), b = View()->rotation();
        const glm::dquat d = glm::inverse(glm::dquat(a.w, a.x, a.y, a.z)) * glm::dquat(b.w, b.x, b.y, b.z);
        return glm::degrees(2.0 * std::atan2(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), std::fabs(d.w)));
    }
    /// On the viewpoint: the very position, and the rotation to within rounding.
    bool AtTarget() { return Cam()->position() == View()->position() && Angle() < 1e-4; }

    World world;
    GameObject* cam = nullptr;
    StoreCamera* store = nullptr;
    GameObject* view = nullptr;
};

TEST_F(StoreCameraTest, NothingMovesWithoutATarget) {
    Place({1, 2, 3}, {0, 30, 0}, {20, 0, 0}, {0, 180, 0});
    store->target = nullptr;
    world.RunFrames(30);
    EXPECT_EQ(Cam()->position(), Vec3(1, 2, 3));
    EXPECT_NEAR(Cam()->eulerAngles().y, 30, 1e-4);
    // A viewpoint that goes away leaves the camera where it is.
    store->target = View();
    world.RunFrames(1);
    const Vec3 there = Cam()->position();
    world.DestroyImmediate(view);
    world.RunFrames(10);
    EXPECT_EQ(Cam()->position(), there);
}

TEST_F(StoreCameraTest, FrozenTimeHoldsTheCameraUnlessItIsCloseEnoughToSnap) {
    Place({0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {0, 45, 0});
    Time::timeScale = 0;
    world.RunFrames(30);
    EXPECT_EQ(Cam()->position(), Vec3(0, 0, 0));
    EXPECT_EQ(Cam()->rotation(), rr::EulerToQuat(Vec3(0, 0, 0)));
    Place({0, 0, 9.995f}, {0, 44.95f, 0}, {0, 0, 10}, {0, 45, 0});
    world.RunFrames(1);
    EXPECT_TRUE(AtTarget());
    Time::timeScale = 1;
}

TEST_F(StoreCameraTest, FirstStepCoversFourTimesTheFrameTimeOfTheDistanceNeverOvershooting) {
    const struct {
        double dt;
        float moved;
    } cases[] = {{1.0 / 60, 10 * 4 / 60.0f}, {0.1, 4}, {0.25, 10}, {0.3, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dt);
        Place({0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {0, 0, 0});
        world.Frame(c.dt);
        EXPECT_NEAR(Cam()->position().z, c.moved, 1e-4);
        EXPECT_NEAR(Cam()->position().x, 0, 1e-6);
        EXPECT_LE(Cam()->position().z, 10.0f);
    }
}

TEST_F(StoreCameraTest, TheRemainderShrinksGeometricallyAndSnapsOnceWithinOneCentimetre) {
    Place({0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {0, 0, 0});
    world.RunFrames(60);
    EXPECT_NEAR(Remaining(), 10 * std::pow(14.0 / 15.0, 60), 1e-3) << "about e^-4 left after a second";
    float before = Remaining();
    int frames = 60;
    while (!AtTarget() && frames < 400) {
        before = Remaining();
        world.RunFrames(1);
        ++frames;
    }
    ASSERT_TRUE(AtTarget());
    EXPECT_LE(before, 0.01f) << "it snaps from within a centimetre";
    EXPECT_GT(before * 15 / 14, 0.01f) << "and on the first frame it is there";
}

TEST_F(StoreCameraTest, TurnRateFollowsTheWholeAngleAlongTheShorterWay) {
    const struct {
        Vec3 to;
        Vec3 after;  // Euler angles after one frame of 1/60 s, where the total angle decides the step
    } cases[] = {
        {{0, 90, 0}, {0, 60, 0}}, {{0, 300, 0}, {0, 320, 0}},  // 60 degrees the other way round
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to.y);
        Place({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, c.to);
        world.RunFrames(1);
        const Vec3 e = Cam()->eulerAngles();
        EXPECT_NEAR(e.y, c.after.y, 1e-2);
        EXPECT_NEAR(std::fmod(e.x + 360, 360), 0, 1e-3);
    }
    // Two axes: the small one is done in one step because the total angle sets the pace of both.
    Place({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {10, 90, 0});
    const double total = Angle();
    world.RunFrames(1);
    const Vec3 e = Cam()->eulerAngles();
    EXPECT_NEAR(e.x, 10, 1e-2);
    EXPECT_NEAR(e.y, total * 40 / 60, 0.05);
}

TEST_F(StoreCameraTest, RotationSettlesInAFewFramesWhileThePositionStillGlides) {
    Place({0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {0, 90, 0});
    world.RunFrames(8);
    EXPECT_LT(Angle(), 0.1f);
    EXPECT_GT(Remaining(), 5);
}

TEST_F(StoreCameraTest, SnapsOnlyWhenBothDistanceAndAngleAreSmall) {
    const struct {
        float offset;  // metres short of the viewpoint
        float yaw;     // degrees short of it
        bool snaps;
    } cases[] = {{0.009f, 0.09f, true}, {0.0099f, 0, true}, {0.011f, 0, false}, {0, 0.11f, false}, {0, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + " m, " + std::to_string(c.yaw) + " deg");
        Place({0, 0, 10 - c.offset}, {0, 30 - c.yaw, 0}, {0, 0, 10}, {0, 30, 0});
        world.RunFrames(1);
        EXPECT_EQ(AtTarget(), c.snaps);
        if (!c.snaps) {
            EXPECT_LT(Remaining() + Angle() / 1000, c.offset + c.yaw / 1000) << "it still closes in";
        }
    }
}

TEST_F(StoreCameraTest, ANewTargetIsTakenFromWhereTheCameraIs) {
    Place({0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {0, 0, 0});
    world.RunFrames(10);
    const Vec3 midway = Cam()->position();
    GameObject* other = GameObject::Create("OtherView");
    other->transform()->SetPosition({10, 0, 0});
    store->target = other->transform();
    world.RunFrames(1);
    const Vec3 step = Cam()->position() - midway;
    const Vec3 toOther = Vec3(10, 0, 0) - midway;
    EXPECT_NEAR(glm::length(step), glm::length(toOther) * 4 / 60, 1e-3);
    EXPECT_NEAR(glm::dot(glm::normalize(step), glm::normalize(toOther)), 1, 1e-4);
}
}  // namespace
