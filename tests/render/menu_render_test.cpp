// The menu as the player first sees it, drawn in a window from the shipped scene data: the Play
// button where its layout puts it at 16:9 and 21:9, answering a mouse click, and the showroom's
// train in view between the train list and the card.
#ifdef RR_HAVE_WINDOW
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/scene/scene_manager.h"
#include "game/menu/ui_manager.h"
#include "window_fixture.h"

namespace rendertest {
namespace {
class MenuRender : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        std::string err;
        ASSERT_TRUE(SceneManager::LoadBuildList(err)) << err;
        SceneManager::Install();
    }
    void Menu(int width, int height) {
        Open(width, height);
        std::string err;
        ASSERT_TRUE(SceneManager::LoadNow("Menu", err)) << err;
        Frame(5);
    }
    static bool Shown(const char* name) {
        GameObject* g = GameObject::Find(name);
        return g && g->activeInHierarchy();
    }
};

// Play is 600 × 170 reference pixels, 110 in from the right edge, its middle 80 above the middle of
// the window, on a canvas scaled from 1080 pixels high; green (#27ae60) beside its label.
TEST_F(MenuRender, PlaySitsWhereItsLayoutPutsItAndAClickOnItOpensTheModes) {
    for (auto [w, h] : {std::pair{640, 360}, std::pair{840, 360}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Menu(w, h);
        ASSERT_TRUE(Shown("MainMenu"));
        const float s = static_cast<float>(h) / 1080.0f;
        const Vec2 play(static_cast<float>(w) - (110 + 300) * s, static_cast<float>(h) / 2 + 80 * s);
        const Rgb face = Pixel(static_cast<int>(play.x - 200 * s), static_cast<int>(play.y + 60 * s));
        EXPECT_LT(face.DistanceTo(Rgb{0x27, 0xae, 0x60}), 20) << ::testing::PrintToString(face);
        const Rgb above = Pixel(static_cast<int>(play.x), static_cast<int>(play.y + 140 * s));
        EXPECT_GT(above.DistanceTo(face), 40) << "above the button: " << ::testing::PrintToString(above);

        Mouse(SDL_MOUSEBUTTONDOWN, play);
        Frame();
        Mouse(SDL_MOUSEBUTTONUP, play);
        Frame(2);
        EXPECT_TRUE(Shown("ModeSelection"));
        EXPECT_FALSE(Shown("MainMenu"));
    }
}

// In the showroom the train on show fills the gap between the list and the card: every shed looks
// the same, so the middle of that gap shows the train's own paint, red for train 0 and navy for
// train 4 once the camera has glided over to it.
TEST_F(MenuRender, TheShowroomTrainStandsBetweenTheListAndTheCard) {
    Menu(640, 360);
    auto* menu = FindObjectOfType<UIManager>();
    ASSERT_NE(menu, nullptr);
    menu->LevelSelect();
    Frame(240);  // the camera glides to train 0 and settles
    const float s = 360.0f / 1080.0f;
    // The gap runs from the list's right edge (440) to the card's left edge (650 in from the right).
    const int midX = static_cast<int>((440 * s + (640 - 650 * s)) / 2), midY = 360 / 2;
    const Rgb first = Average(midX - 10, midY - 10, 20, 20);
    menu->TrainSelectionBtn(4);
    Frame(240);
    const Rgb fourth = Average(midX - 10, midY - 10, 20, 20);
    EXPECT_GT(first.r, first.b + 8) << "train 0 is red: " << ::testing::PrintToString(first);
    EXPECT_GT(fourth.b, fourth.r + 15) << "train 4 is navy: " << ::testing::PrintToString(fourth);
}
}  // namespace
}  // namespace rendertest
#endif
