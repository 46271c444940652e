#pragma once
// The ad service's own canvas, drawn above every scene canvas and kept across scene loads: the
// interstitial card (a house ad for the game: a train, a line or a livery, with an "AD" badge and
// a close button once closeDelay has passed), the rewarded video card (a countdown "Reward in 5",
// a progress bar and a close button that ends it early) and the banners, each a strip or a
// rectangle on its screen edge that blocks pointers only where it is drawn. Banners keep clear of
// the level's controls: the pause button (top left), the turn buttons (bottom left), the brake
// (bottom right), the throttle (right edge, lower two thirds) and the camera and weather buttons
// (top right); a banner that would touch one is moved along its edge, shrunk a little, or moved
// away from its edge. The overlay is made when the service first shows something and follows the
// service's state every frame (the countdown and the close button run on real time).
#include <map>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "platform/ads/ad_detail.h"

/// The canvas the ad service draws its cards and banners on.
class AdOverlay : public Behaviour {
public:
    /// Sorting order of the overlay's canvas: above any scene canvas.
    static constexpr int kSortingOrder = 30000;
    /// Base size of a small banner strip, canvas pixels.
    static constexpr float kSmallWidth = 728, kSmallHeight = 90;
    /// Base size of a large banner rectangle, canvas pixels.
    static constexpr float kLargeWidth = 600, kLargeHeight = 500;

    /// Brings the drawing in line with the service: makes the overlay when something is to be
    /// shown (and a world exists), else only updates one that exists.
    static void Refresh();
    /// Removes the overlay and any native ad it placed (the service was reset).
    static void Remove();
    /// The overlay's object, or nullptr when none exists.
    static GameObject* Root();
    /// Where a banner sits on a canvas of this size (canvas pixels, origin bottom-left), with the
    /// scale it is drawn at (1, or a little less where a narrow screen leaves less room).
    static Rect BannerRect(BannerView::Size size, BannerView::Position position, Vec2 canvasSize,
                           float* scale = nullptr);
    /// The screen areas banners keep clear of (canvas pixels), for a canvas of this size.
    static std::vector<Rect> KeepClear(Vec2 canvasSize);

    /// Follows the service's state each frame (countdown, close button, banner places).
    void Update() override;

private:
    void Sync(const ads_detail::OverlayModel& m);
    void Build();
    void SyncInterstitial(const ads_detail::OverlayModel& m);
    void SyncVideo(const ads_detail::OverlayModel& m);
    void SyncBanners(const ads_detail::OverlayModel& m);
    static void SyncNative(const ads_detail::OverlayModel& m);

    Ref<GameObject> bannerLayer_, interstitial_, card_, closeButton_, closeWait_, video_, countdown_, progress_;
    Ref<GameObject> picture_, paints_, title_, body_;
    std::map<int, Ref<GameObject>> banners_;  // by banner view id
    bool cardUp_ = false;                     // an interstitial was up at the last sync
    int cardsShown_ = 0;                      // picks the house ad of the next card
};
