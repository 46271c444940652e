#pragma once
// The main ad placement of a screen: when the screen opens it clears both banners and shows the
// screen's own one second later, requests an interstitial and logs an analytics event for the mode
// and its progress, as its flags say; when it closes it clears both banners (and with `newx` brings
// the small banner back). The ShowAds created last is `instance`: its two banner views are the ones
// the level, the menu and the privacy gate hide and show at their banner points.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "platform/ads/ad_service.h"

/// A screen's banners, interstitial and analytics event.
class ShowAds : public Behaviour {
public:
    bool banner = false;          ///< on enable, replace the screen's banners (routine `xc`)
    bool interstitial = false;    ///< on enable, request an interstitial for `sceneIndex`
    bool logAnalytics = false;    ///< on enable, log the mode-and-progress analytics event
    int sceneIndex = 0;           ///< the screen's ad slot index
    std::string analyticsPrefix;  ///< first part of the analytics event name
    /// The ShowAds created last (kept when its object goes away).
    static inline Ref<ShowAds> instance;
    bool newx = false;  ///< on disable, bring the small banner back at once
    BannerView bannerView = BannerView::Make(BannerView::Size::Small, BannerView::Position::Bottom);     ///< small slot
    BannerView bigBannerView = BannerView::Make(BannerView::Size::Large, BannerView::Position::Bottom);  ///< large slot

    /// Becomes `instance`.
    void Awake() override;
    /// Banners, interstitial and analytics, as the flags say.
    void OnEnable() override;
    /// Clears both banners; `newx` shows the small one again.
    void OnDisable() override;
    /// One second of real time later: the small banner for index 0, the large one for index 5.
    Routine xc();

    /// The analytics event name for the current mode and its stored progress, or empty for a mode
    /// outside 0 to 3.
    std::string AnalyticsEventName() const;

    // Banner points, with the views of `instance`; each does nothing while there is no ShowAds or
    // no facade.
    /// Hides both banners and shows the small one (index 0).
    static void RefreshBanners();
    /// Hides both banners.
    static void HideBanners();
    /// Hides the small banner.
    static void HideSmallBanner();
};
