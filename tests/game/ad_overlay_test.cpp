// The ad overlay over a real level (headless): banners clear of every control of the level's HUD
// at several screen shapes, pointers blocked only where an ad is drawn, the overlay kept across
// scene loads above every scene canvas, the video's countdown and early close, the interstitial's
// close button after closeDelay, and native ads inside their panel.
#include "platform/ads/ad_overlay.h"

#include <gtest/gtest.h>

#include "engine/carried_state_guard.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/scene/path_resolver.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/world/world.h"
#include "platform/ads/ad_service.h"
#include "platform/splines/track_placement.h"

namespace {
// Every test here starts in a running "Railway Track1" level. The asserts in SetUp are fatal, so
// if the build list or the level fails to load, the test body is skipped rather than run against
// an empty world.
class AdOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string err;
        ASSERT_TRUE(SceneManager::LoadBuildList(err)) << err;
        SceneManager::Install();
        rr::InstallTrackPlacement();
        ASSERT_TRUE(SceneManager::LoadNow("Railway Track1", err)) << err;
        world.RunFrames(2);
    }
    // The resolver's error text is dropped, so a wrong path shows only as a null result, which the
    // caller has to check.
    static GameObject* Find(const std::string& path) {
        std::string ignored;
        return rr::ResolvePath(path, nullptr, nullptr, ignored);
    }
    // Looks a path up relative to the overlay root. It gives null both when there is no overlay
    // and when the overlay lacks the object, so a test may ask before or after an ad is up.
    static GameObject* Overlay(const std::string& path) {
        GameObject* root = AdOverlay::Root();
        std::string ignored;
        return root ? rr::ResolvePath("./" + path, root, root, ignored) : nullptr;
    }
    // The comparisons are strict, so rectangles that only share an edge do not intersect: a banner
    // ending at x = 100 beside a control starting at x = 100 passes.
    static bool Intersect(const Rect& a, const Rect& b) {
        return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
    }
    // Loads a video when `video` is true, otherwise an interstitial, and runs just past the load
    // delay. The delay is read from the current settings, so a test that configures the service
    // has to do it before this call.
    void Ready(bool video, int placement) {
        video ? AdService::LoadRewardedVideo(placement) : AdService::LoadInterstitial(placement);
        world.RunSeconds(AdService::settings().loadDelay + 0.05);
    }
    rrtest::CarriedStateGuard carried;  // before the world: reset before it is built and after it is gone
    World world;
};

TEST_F(AdOverlayTest, BannersNeverCoverTheLevelsControlsOnAnyScreen) {
    const char* controls[] = {"/Canvas/Controlls/Throttle", "/Canvas/Controlls/ThrottleGauge",
                              "/Canvas/Controlls/Brake",    "/Canvas/Controlls/Left",
                              "/Canvas/Controlls/Right",    "/Canvas/Controlls/Pause",
                              "/Canvas/Controlls/Camera",   "/Canvas/Controlls/Weather"};
    BannerView views[] = {BannerView::Make(BannerView::Size::Small, BannerView::Position::Top),
                          BannerView::Make(BannerView::Size::Small, BannerView::Position::Bottom),
                          BannerView::Make(BannerView::Size::Large, BannerView::Position::Top),
                          BannerView::Make(BannerView::Size::Large, BannerView::Position::Bottom)};
    // All four banners stay up together at one placement, so each screen shape checks every size
    // and edge against every control in a single pass.
    for (auto& v : views) AdService::ShowBanner(v, 13);
    // The shapes run from square (1080x1080) to about 2.37:1 (2560x1080), with 4:3 and 16:9
    // between them.
    for (Vec2 screen : {Vec2(1920, 1080), Vec2(1280, 720), Vec2(1024, 768), Vec2(2560, 1080), Vec2(1080, 1080)}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y)));
        Input::screenSize = screen;
        // The banners and the level's canvas need a frame to follow the new screen size before
        // their rectangles are read.
        world.RunFrames(1);
        for (auto& v : views) {
            GameObject* banner = Overlay("AdBanners/AdBanner " + std::to_string(v.id));
            ASSERT_TRUE(banner && banner->activeInHierarchy()) << "banner " << v.id;
            Rect b = banner->GetComponent<RectTransform>()->rect();
            // Half a pixel of slack on each side absorbs float rounding in the layout.
            EXPECT_GE(b.min.x, -0.5f);
            EXPECT_GE(b.min.y, -0.5f);
            EXPECT_LE(b.max.x, screen.x + 0.5f);
            EXPECT_LE(b.max.y, screen.y + 0.5f);
            // A banner may shrink to avoid the controls, but not so far that it passes by
            // vanishing. At 1280x720 a small one must stay wider than 0.6 * 728 * 720 / 1080 =
            // 291.2, and a large one wider than 240.
            EXPECT_GT(b.width(), 0.6f * (v.size == BannerView::Size::Small ? 728 : 600) * screen.y / 1080)
                << "still banner-sized";
            for (const char* c : controls) {
                GameObject* g = Find(c);
                ASSERT_TRUE(g) << c;
                EXPECT_FALSE(Intersect(b, g->GetComponent<RectTransform>()->rect()))
                    << "banner " << v.id << " on " << c;
            }
        }
    }
    // Where there is room they sit centred on their edge at full size.
    Input::screenSize = Vec2(1920, 1080);
    // Starts at 0, so the 1 expected below can only have been written by BannerRect.
    float scale = 0;
    Rect top = AdOverlay::BannerRect(BannerView::Size::Small, BannerView::Position::Top, Vec2(1920, 1080), &scale);
    EXPECT_EQ(scale, 1);
    // y grows upwards, so a banner at the top edge has its max.y at the screen height. Centred
    // means x = 1920 / 2 = 960.
    EXPECT_FLOAT_EQ(top.max.y, 1080);
    EXPECT_FLOAT_EQ(top.center().x, 960);
    EXPECT_FLOAT_EQ(top.width(), AdOverlay::kSmallWidth);
    Rect big = AdOverlay::BannerRect(BannerView::Size::Large, BannerView::Position::Top, Vec2(1920, 1080), &scale);
    EXPECT_EQ(scale, 1);
    EXPECT_FLOAT_EQ(big.max.y, 1080);
    EXPECT_FLOAT_EQ(big.center().x, 960);
}

TEST_F(AdOverlayTest, BannersTakePointersOnlyWhereTheyAreDrawnAndCardsTakeThemAll) {
    BannerView top = BannerView::Make(BannerView::Size::Small, BannerView::Position::Top);
    AdService::ShowBanner(top, 13);
    world.RunFrames(1);
    GameObject* overlay = AdOverlay::Root();
    ASSERT_TRUE(overlay);
    Rect b = Overlay("AdBanners/AdBanner " + std::to_string(top.id))->GetComponent<RectTransform>()->rect();
    // The point lies a third of the width right of the centre. The edge is half a width away, so
    // it is still on the banner. The root canvas of the graphic hit tells whether the overlay or
    // the level takes the pointer.
    Graphic* onBanner = UiSystem::Raycast(b.center() + Vec2(b.width() / 3, 0));
    ASSERT_TRUE(onBanner);
    EXPECT_EQ(Canvas::RootOf(onBanner->gameObject())->gameObject(), overlay);
    GameObject* brake = Find("/Canvas/Controlls/Brake");
    // The overlay exists at this moment, but its banner is elsewhere on the screen, so the hit has
    // to fall through to the level's own canvas.
    Graphic* onBrake = UiSystem::Raycast(brake->GetComponent<RectTransform>()->rect().center());
    ASSERT_TRUE(onBrake);
    EXPECT_NE(Canvas::RootOf(onBrake->gameObject())->gameObject(), overlay) << "the level below takes it";
    EXPECT_TRUE(UiSystem::Click(Find("/Canvas/Controlls/Pause"))) << "the pause button still takes clicks";
    world.RunFrames(1);
    UiSystem::Click(Find("/Canvas/Pause/Resume"));
    world.RunFrames(1);

    Ready(false, 4);
    AdService::ShowInterstitial(4);
    world.RunFrames(1);
    // The same point that reached the level before now has to hit the overlay, although the card
    // need not draw anything visible at the brake.
    Graphic* covered = UiSystem::Raycast(brake->GetComponent<RectTransform>()->rect().center());
    ASSERT_TRUE(covered);
    EXPECT_EQ(Canvas::RootOf(covered->gameObject())->gameObject(), overlay) << "the card's backdrop";
    EXPECT_FALSE(UiSystem::Click(brake));
    // Above every canvas of the scene.
    for (Canvas* c : UiSystem::Canvases())
        if (c->gameObject() != overlay) {
            // Strictly less, so a scene canvas that ties with the overlay's sorting order fails
            // too.
            EXPECT_LT(c->sortingOrder, overlay->GetComponent<Canvas>()->sortingOrder);
        }
    EXPECT_EQ(UiSystem::Canvases().back()->gameObject(), overlay);
}

TEST_F(AdOverlayTest, TheOverlayOutlivesSceneLoadsAndGoesWithReset) {
    BannerView v = BannerView::Make();
    AdService::ShowBanner(v, 13);
    world.RunFrames(1);
    // A Ref reads as false once its object is destroyed, so the same variable proves survival
    // after the load and removal after Reset.
    Ref<GameObject> overlay = AdOverlay::Root();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->sceneId(), 0);
    // The level is loaded over itself, and three frames give the load time to take place before
    // the overlay is looked at again.
    SceneManager::LoadScene("Railway Track1");
    world.RunFrames(3);
    ASSERT_TRUE(overlay) << "kept across the load";
    // The very same object must come back, not a new overlay built after the load.
    EXPECT_EQ(AdOverlay::Root(), overlay.get());
    GameObject* banner = Overlay("AdBanners/AdBanner " + std::to_string(v.id));
    ASSERT_TRUE(banner);
    EXPECT_TRUE(banner->activeInHierarchy());
    AdService::HideBanner(v);
    world.RunFrames(1);
    EXPECT_FALSE(Overlay("AdBanners/AdBanner " + std::to_string(v.id))) << "hidden banners go";
    AdService::Reset();
    // No frame runs after Reset, so the overlay has to be gone as soon as the call returns.
    EXPECT_FALSE(overlay);
    EXPECT_FALSE(AdOverlay::Root());
}

TEST_F(AdOverlayTest, TheVideoCountsDownAndItsCrossClosesItWithoutAReward) {
    int completed = 0;
    AdService::OnRewardedVideoCompleted([&](int) { ++completed; });
    AdSettings s;
    s.videoSeconds = 5;
    // Comes before Ready, which takes its waiting time from these settings.
    AdService::Configure(s);
    Ready(true, 13);
    AdService::ShowRewardedVideo(13);
    world.RunFrames(1);
    GameObject* video = Overlay("AdVideo");
    ASSERT_TRUE(video && video->activeInHierarchy());
    Text* countdown = Overlay("AdVideo/AdCard/AdCountdown")->GetComponent<Text>();
    Image* bar = Overlay("AdVideo/AdCard/AdProgress/AdFill")->GetComponent<Image>();
    // The remaining time is shown rounded up: one frame in, about 4.98 s are left and the text
    // says 5. After 2.5 s more it says 3, and after 3.5 s it says 2.
    EXPECT_EQ(countdown->text, "Reward in 5");
    world.RunSeconds(2.5);
    EXPECT_EQ(countdown->text, "Reward in 3");
    // The bar fills with the share of the video already played: 2.5 / 5 = 0.5 here and 3.5 / 5 =
    // 0.7 further down. The tolerance covers the extra frame run after the show.
    EXPECT_NEAR(bar->fillAmount(), 0.5f, 0.02f);
    Time::timeScale = 0;  // a paused game does not stop the video
    world.RunSeconds(1);
    EXPECT_EQ(countdown->text, "Reward in 2");
    EXPECT_NEAR(bar->fillAmount(), 0.7f, 0.02f);
    ASSERT_TRUE(UiSystem::Click(Overlay("AdVideo/AdCard/AdClose")));
    world.RunFrames(1);
    EXPECT_FALSE(AdService::screen().video);
    EXPECT_FALSE(video->activeInHierarchy());
    // The cross was clicked about 3.5 s in, so 3 more seconds pass the 5 s mark where a reward
    // would have come if the video were still counting.
    world.RunSeconds(3);
    EXPECT_EQ(completed, 0) << "closed early: no reward";
}

TEST_F(AdOverlayTest, TheInterstitialsCloseButtonShowsAfterTheDelayAndClosesIt) {
    std::vector<int> shown;
    AdService::OnInterstitialShown([&](int p) { shown.push_back(p); });
    AdSettings s;
    s.closeDelay = 2;
    AdService::Configure(s);
    std::vector<std::string> titles;
    // Three rounds give three headlines, and only neighbours are compared, so the first may come
    // back in the third round.
    for (int round = 0; round < 3; ++round) {
        Ready(false, 6);
        AdService::ShowInterstitial(6);
        world.RunFrames(1);
        GameObject* close = Overlay("AdInterstitial/AdCard/AdClose");
        GameObject* wait = Overlay("AdInterstitial/AdCard/AdWait");
        ASSERT_TRUE(close && wait);
        EXPECT_FALSE(close->activeInHierarchy());
        EXPECT_TRUE(wait->activeInHierarchy());
        EXPECT_EQ(wait->GetComponentInChildren<Text>()->text, "2");
        // A hidden button refuses the click, so the card cannot be closed before the delay is
        // over.
        EXPECT_FALSE(UiSystem::Click(close));
        // With the frame above, about 1.92 s have passed, still short of the 2 s delay. The 0.15 s
        // below bring it to about 2.07 s, when the button replaces the wait sign.
        world.RunSeconds(1.9);
        EXPECT_FALSE(close->activeInHierarchy());
        world.RunSeconds(0.15);
        EXPECT_TRUE(close->activeInHierarchy());
        EXPECT_FALSE(wait->activeInHierarchy());
        titles.push_back(Overlay("AdInterstitial/AdCard/AdHeadline")->GetComponent<Text>()->text);
        ASSERT_TRUE(UiSystem::Click(close));
        // The service drops the interstitial during the click itself, while the overlay's card
        // needs the next frame to disappear.
        EXPECT_FALSE(AdService::screen().interstitial);
        world.RunFrames(1);
        // By the frame after the close, each round must have added exactly one notification.
        EXPECT_EQ(shown.size(), static_cast<size_t>(round + 1));
        EXPECT_FALSE(Overlay("AdInterstitial")->activeInHierarchy());
    }
    EXPECT_NE(titles[0], titles[1]) << "each card advertises something else";
    EXPECT_NE(titles[1], titles[2]);
}

TEST_F(AdOverlayTest, ANativeAdSitsInsideItsPanelUntilHidden) {
    GameObject* panel = Find("/Canvas/Pause");
    ASSERT_TRUE(panel);
    AdService::ShowNativeAd(panel, 6);
    world.RunFrames(1);
    std::string ignored;
    // The ad is looked up from the panel itself, because it is parented there and not under the
    // overlay. The Ref turns false when hiding destroys it.
    Ref<GameObject> ad = rr::ResolvePath("./AdNative", panel, panel, ignored);
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->transform()->parent(), panel->transform());
    AdService::HideNativeAd();
    world.RunFrames(1);
    EXPECT_FALSE(ad);
    EXPECT_FALSE(AdOverlay::Root()) << "a native ad needs no overlay";
}
}  // namespace
