// The ad overlay drawn over level 1: the interstitial card covers the level until its close button
// (shown after closeDelay) is clicked, the rewarded video's bar fills as it plays, and banners sit
// on their edges without covering a single control of the level.
#ifdef RR_HAVE_WINDOW
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/scene/scene_manager.h"
#include "platform/ads/ad_overlay.h"
#include "platform/ads/ad_service.h"
#include "platform/splines/track_placement.h"
#include "window_fixture.h"

namespace rendertest {
namespace {
class AdOverlayRender : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        std::string err;
        ASSERT_TRUE(SceneManager::LoadBuildList(err)) << err;
        SceneManager::Install();
        rr::InstallTrackPlacement();
    }
    void Level(int w, int h) {
        Open(w, h);
        std::string err;
        ASSERT_TRUE(SceneManager::LoadNow("Railway Track1", err)) << err;
        Frame(20);
    }
    // Screen pixels per reference pixel, and a reference point (origin bottom-left) on screen.
    float Scale() const { return static_cast<float>(height()) / 1080.0f; }
    Rgb At(float x, float y, int r = 2) {
        float s = Scale();
        return Average(static_cast<int>(x * s) - r, static_cast<int>(y * s) - r, 2 * r + 1, 2 * r + 1);
    }
    float CanvasWidth() const { return static_cast<float>(width()) / Scale(); }
    void LoadAndWait(bool video, int placement) {
        video ? AdService::LoadRewardedVideo(placement) : AdService::LoadInterstitial(placement);
        for (int i = 0; i < 120 && !(video ? AdService::IsRewardedVideoAvailable(placement)
                                           : AdService::IsInterstitialReady(placement));
             ++i)
            Frame();
    }
};

const Rgb kSlate{0x2c, 0x3e, 0x50}, kSlateLight{0x34, 0x49, 0x5e}, kYellow{0xf1, 0xc4, 0x0f};

TEST_F(AdOverlayRender, TheInterstitialCoversTheLevelUntilItsCloseButtonIsClicked) {
    Level(960, 540);
    AdSettings s;
    s.closeDelay = 1;
    AdService::Configure(s);
    const Rgb pause = At(40 + 14, 1080 - 40 - 70);  // the pause button's slate, beside its icon
    ASSERT_LT(pause.DistanceTo(kSlateLight), 16) << ::testing::PrintToString(pause);
    LoadAndWait(false, 4);
    AdService::ShowInterstitial(4);
    Frame(2);
    const float cx = CanvasWidth() / 2, cy = 540;
    EXPECT_LT(At(cx - 15, cy - 230).DistanceTo(kSlate), 12) << "the card";
    EXPECT_LT(At(40 + 14, 1080 - 40 - 70).Luma(), 30) << "the dark backdrop covers the HUD";
    // The close button's place: its countdown first, then the button.
    const Vec2 close(cx + 540 + 36 - 48, cy + 350 + 36 - 48);
    const Rgb waiting = At(close.x - 30, close.y);
    Frame(70);
    const Rgb button = At(close.x - 30, close.y);
    EXPECT_LT(button.DistanceTo(kSlateLight), 16) << ::testing::PrintToString(button);
    EXPECT_GT(button.DistanceTo(waiting), 6) << "the button replaced the countdown";
    Mouse(SDL_MOUSEBUTTONDOWN, close * Scale());
    Frame();
    Mouse(SDL_MOUSEBUTTONUP, close * Scale());
    Frame(2);
    EXPECT_FALSE(AdService::screen().interstitial);
    EXPECT_LT(At(40 + 14, 1080 - 40 - 70).DistanceTo(pause), 8) << "the level shows again";
}

TEST_F(AdOverlayRender, TheVideoBarFillsAsItPlays) {
    Level(960, 540);
    AdSettings s;
    s.videoSeconds = 4;
    AdService::Configure(s);
    LoadAndWait(true, 13);
    AdService::ShowRewardedVideo(13);
    Frame(2 * 60);  // halfway
    const float cx = CanvasWidth() / 2, barY = 540 - 350 + 74;
    EXPECT_LT(At(cx - 300, barY).DistanceTo(kYellow), 30) << "played part";
    EXPECT_GT(At(cx + 300, barY).DistanceTo(kYellow), 80) << "part still to play";
    Frame(2 * 60 + 5);
    EXPECT_FALSE(AdService::screen().video) << "the card went away at the end";
}

TEST_F(AdOverlayRender, BannersLeaveEveryControlOfTheLevelAsItWas) {
    // Reference points of the controls: pause, left turn, brake, throttle, camera.
    for (auto [w, h] : {std::pair{960, 540}, std::pair{640, 480}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        AdService::Reset();
        Level(w, h);
        const float W = CanvasWidth();
        const Vec2 controls[] = {{54, 1080 - 110}, {70, 160}, {W - 370, 80}, {W - 120, 300}, {W - 120, 1080 - 60}};
        std::vector<Rgb> before;
        for (Vec2 p : controls) before.push_back(At(p.x, p.y));
        BannerView views[] = {BannerView::Make(BannerView::Size::Small, BannerView::Position::Top),
                              BannerView::Make(BannerView::Size::Small, BannerView::Position::Bottom),
                              BannerView::Make(BannerView::Size::Large, BannerView::Position::Bottom)};
        for (auto& v : views) AdService::ShowBanner(v, 13);
        Frame(2);
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_LT(At(controls[i].x, controls[i].y).DistanceTo(before[i]), 10) << "control " << i;
        for (auto& v : views) {
            float scale = 1;
            Rect r = AdOverlay::BannerRect(v.size, v.position, Vec2(W, 1080), &scale);
            // Near the banner's lower right corner, clear of its text and pictures: its slate.
            EXPECT_LT(At(r.max.x - 30 * scale, r.min.y + 8 * scale).DistanceTo(kSlate), 20) << "banner " << v.id;
        }
    }
}
}  // namespace
}  // namespace rendertest
#endif  // RR_HAVE_WINDOW
