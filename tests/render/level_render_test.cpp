// Level 1 as the player first sees it, drawn in a window from the shipped scene data: sky above,
// the line and the land below, and the HUD where its layout puts it.
#ifdef RR_HAVE_WINDOW
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/scene/scene_manager.h"
#include "game/level/train_input_controller.h"
#include "platform/splines/track_placement.h"
#include "window_fixture.h"

namespace rendertest {
namespace {
class LevelRender : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        std::string err;
        ASSERT_TRUE(SceneManager::LoadBuildList(err)) << err;
        SceneManager::Install();
        rr::InstallTrackPlacement();  // levels place their track-side objects along the splines
    }
    void Level(int width, int height) {
        Open(width, height);
        std::string err;
        ASSERT_TRUE(SceneManager::LoadNow("Railway Track1", err)) << err;
        Frame(30);  // the chase camera settles behind the train
    }
};

TEST_F(LevelRender, SkyAboveTheLineAndTheLandBelow) {
    Level(480, 270);
    GameObject* canvas = GameObject::Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    canvas->SetActive(false);  // the 3D view alone
    Frame();
    const Rgb top = Average(0, height() * 9 / 10, width(), height() / 10);
    const Rgb bottom = Average(0, 0, width(), height() / 10);
    EXPECT_GT(top.b, top.r + 20) << "a clear day: the top band is blue sky, " << ::testing::PrintToString(top);
    EXPECT_GT(top.Luma(), 120);
    EXPECT_GT(top.DistanceTo(bottom), 60)
        << "the bottom band is the line and the land, not sky: " << ::testing::PrintToString(bottom);
    EXPECT_LT(bottom.b, top.b - 40);
}

// The pause button sits 40 reference pixels in from the top-left corner, 140 across, on a canvas
// scaled from 1920×1080 to the window's height.
TEST_F(LevelRender, TheHudSitsWhereItsLayoutPutsItAtEveryWindowSize) {
    for (auto [w, h] : {std::pair{640, 360}, std::pair{400, 300}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Level(w, h);
        ASSERT_EQ(width(), w);
        const float s = static_cast<float>(h) / 1080.0f;
        const int left = static_cast<int>(40 * s), top = h - static_cast<int>(40 * s), size = static_cast<int>(140 * s);
        // Inside, beside the icon: the slate panel (#34495e).
        const Rgb inside = Pixel(left + size / 10, top - size / 2);
        EXPECT_LT(inside.DistanceTo(Rgb{0x34, 0x49, 0x5e}), 16) << ::testing::PrintToString(inside);
        // Halfway between the button and the window's edge: the 3D view.
        const Rgb beside = Pixel(left / 2, top - size / 2);
        EXPECT_GT(beside.DistanceTo(inside), 40) << ::testing::PrintToString(beside);
        const Rgb below = Pixel(left + size / 10, top - size - static_cast<int>(20 * s));
        EXPECT_GT(below.DistanceTo(inside), 40) << ::testing::PrintToString(below);
    }
}
// The brake is a round button 220 reference pixels across, 260 in from the right edge and 60 up.
TEST_F(LevelRender, AMouseHeldOnTheBrakeHoldsItAndLettingGoReleasesIt) {
    Level(640, 360);
    auto* input = FindObjectOfType<TrainInputController>();
    ASSERT_NE(input, nullptr);
    const float s = static_cast<float>(height()) / 1080.0f;
    const Vec2 brake(static_cast<float>(width()) - (260 + 110) * s, (60 + 110) * s);
    Mouse(SDL_MOUSEBUTTONDOWN, brake);
    Frame();
    EXPECT_TRUE(input->isBreakPressed);
    Frame(5);
    EXPECT_TRUE(input->isBreakPressed) << "held, the brake stays on";
    Mouse(SDL_MOUSEBUTTONUP, brake);
    Frame();
    EXPECT_FALSE(input->isBreakPressed);
    // A press just beside the round button does not brake.
    const Vec2 beside = brake + Vec2(0, 130 * s);
    Mouse(SDL_MOUSEBUTTONDOWN, beside);
    Frame();
    EXPECT_FALSE(input->isBreakPressed);
    Mouse(SDL_MOUSEBUTTONUP, beside);
    Frame();
}
}  // namespace
}  // namespace rendertest
#endif
