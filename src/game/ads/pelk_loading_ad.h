#pragma once
// A loading screen's banner: shown in its own view while the screen is up, both views cleared when
// it goes.
#include "engine/core/component.h"
#include "platform/ads/ad_service.h"

/// The banner of a loading screen.
class Pelk_LoadingAd : public Behaviour {
public:
    int sceneIndex = 0;  ///< the screen's ad slot index
    BannerView bannerView = BannerView::Make(BannerView::Size::Small, BannerView::Position::Bottom);     ///< small slot
    BannerView bigBannerView = BannerView::Make(BannerView::Size::Large, BannerView::Position::Bottom);  ///< large slot

    /// Shows the screen's banner.
    void OnEnable() override;
    /// Hides both banners.
    void OnDisable() override;
    /// Hides both banners once more.
    void OnDestroy() override;
};
