// Weather visuals of a view: the lens drops, rain and snow follow the HUD's weather flags every
// frame, and a view with parts missing still runs.
#include <gtest/gtest.h>

#include "camera_fixture.h"

namespace {
using cameratest::CameraRigTest;
using cameratest::SetWeather;

TEST_F(CameraRigTest, WeatherVisualsFollowTheFlagsEveryFrame) {
    const struct {
        bool rain, snow;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}, {false, false}};
    for (const auto& c : cases) {
        SetWeather(c.rain, c.snow);
        Frames(1);
        const std::string label = std::string("rain ") + (c.rain ? "on" : "off") + ", snow " + (c.snow ? "on" : "off");
        EXPECT_EQ(rig->rain_active, c.rain) << label;
        EXPECT_EQ(rig->snow_active, c.snow) << label;
        EXPECT_EQ(drops->enabled(), c.rain) << label << ": lens drops";
        EXPECT_EQ(rain->activeSelf(), c.rain) << label;
        EXPECT_EQ(snow->activeSelf(), c.snow) << label;
    }
}

TEST_F(CameraRigTest, LensDropsAreTheOnesOnTheFirstChildsFirstChild) {
    // Another drop effect elsewhere under the rig is none of the rig's business.
    GameObject* stray = GameObject::Create("Stray", effect->transform());
    auto* strayDrops = stray->AddComponent<WaterDropEffect>();
    SetWeather(true, false);
    Frames(1);
    EXPECT_TRUE(drops->enabled());
    SetWeather(false, false);
    Frames(1);
    EXPECT_FALSE(drops->enabled());
    EXPECT_TRUE(strayDrops->enabled());
}

TEST_F(CameraRigTest, RainPutsDropsOnTheLensAndTheyGoWhenItStops) {
    SetWeather(true, false);
    Frames(60);
    EXPECT_GT(drops->drops().size(), 0u);
    SetWeather(false, false);
    Frames(1);
    EXPECT_TRUE(drops->drops().empty());
}

TEST_F(CameraRigTest, WeatherStillFollowsWithTheCameraHiddenOrNoTrain) {
    rig->isRendering = false;
    rig->playerCar = nullptr;
    SetWeather(false, true);
    Frames(1);
    EXPECT_TRUE(snow->activeSelf());
    EXPECT_FALSE(rain->activeSelf());
}

TEST_F(CameraRigTest, AViewWithoutVisualsOrLensStillRuns) {
    Rebuild();
    rig->Rain_ = nullptr;
    rig->snow_ = nullptr;
    Destroy(pivot);  // no camera, no lens
    Frames(1);
    SetWeather(true, true);
    Frames(3);
    EXPECT_TRUE(rig->rain_active);
    EXPECT_FALSE(rig->thisCam);
    EXPECT_TRUE(rain->activeSelf()) << "untouched: no longer the rig's";
    EXPECT_NEAR(glm::length(RigPos() - (TrainPos() + Vec3(0, 2, 0))), 6, 1e-3) << "the chase goes on";
}
}  // namespace
