#pragma once
// A small level for the camera rig tests: a train and one camera view laid out as the game's
// camera prefab is (rig → pivot → camera with lens drops, effect; rain and snow), and the HUD's
// weather flags.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/carried_state_guard.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/world/world.h"
#include "game/camera/custom_camera.h"
#include "game/level/game_hud_controller.h"
#include "platform/screenfx/water_drop_effect.h"

namespace cameratest {
/// Sets the HUD's weather flags, which every view reads each frame.
inline void SetWeather(bool rain, bool snow) {
    GameHudController::for_rain = rain;
    GameHudController::for_snow = snow;
}

/// Horizontal angle in degrees (0–180) between two directions, y ignored.
inline float FlatAngle(Vec3 a, Vec3 b) {
    a.y = 0;
    b.y = 0;
    float c = glm::dot(glm::normalize(a), glm::normalize(b));
    return glm::degrees(std::acos(c < -1 ? -1 : (c > 1 ? 1 : c)));
}

class CameraRigTest : public ::testing::Test {
public:  // the case tables reach in through these
    void SetUp() override {
        train = GameObject::Create("Train");
        train->transform()->SetPosition(trainStart);
        train->transform()->SetEulerAngles(Vec3(0, 90, 0));  // heading +x
        sensor = GameObject::Create("Sensor", train->transform());
        sensor->tag = "junction";

        rigObject = GameObject::Create("Rig");
        pivot = GameObject::Create("Pivot", rigObject->transform());
        cameraObject = GameObject::Create("Camera", pivot->transform());
        camera = cameraObject->AddComponent<Camera>();
        drops = cameraObject->AddComponent<WaterDropEffect>();
        effect = GameObject::Create("Effect", pivot->transform());
        rain = GameObject::Create("Rain", rigObject->transform());
        snow = GameObject::Create("Snow", rigObject->transform());
        // Added last, as a built prefab would wake it: with its children in place.
        rig = rigObject->AddComponent<CustomCamera>();
        rig->playerCar = train;
        rig->pivot = pivot;
        rig->Rain_ = rain;
        rig->snow_ = snow;
        // Level views sit centred on the train unless a test says otherwise.
        rig->TPSOffsetY = 0;
    }
    /// Throws the level away and builds a fresh one, carried state (the weather) as a new run has
    /// it (for case tables).
    void Rebuild() {
        std::vector<GameObject*> roots = world.roots();
        for (GameObject* g : roots) world.DestroyImmediate(g);
        rr::ResetCarriedState();
        SetUp();
    }
    /// Runs n frames of 1/60 s.
    void Frames(int n) { world.RunFrames(n); }
    /// Runs frames until scaled game time has passed `t` seconds.
    void RunUntil(double t) {
        while (Time::time <= t) world.Frame(1.0 / 60.0);
    }
    Vec3 RigPos() const { return rigObject->transform()->position(); }
    Vec3 TrainPos() const { return train->transform()->position(); }
    Vec3 TrainForward() const { return train->transform()->forward(); }

    rrtest::CarriedStateGuard carried;  // before the world: reset before it is built and after it is gone
    World world;
    const Vec3 trainStart{10, 0, 5};
    GameObject* train = nullptr;
    GameObject* sensor = nullptr;
    GameObject* rigObject = nullptr;
    GameObject* pivot = nullptr;
    GameObject* cameraObject = nullptr;
    Camera* camera = nullptr;
    WaterDropEffect* drops = nullptr;
    GameObject* effect = nullptr;
    GameObject* rain = nullptr;
    GameObject* snow = nullptr;
    CustomCamera* rig = nullptr;
};

/// Expects two vectors to agree within tol on every axis.
inline void ExpectNear(const Vec3& got, const Vec3& want, float tol, const std::string& what = "") {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}
}  // namespace cameratest
