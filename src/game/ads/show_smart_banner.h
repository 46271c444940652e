#pragma once
// A screen's banner in a view of its own, set each time the screen is shown.
#include "engine/core/component.h"
#include "platform/ads/ad_service.h"

/// The banner of a screen, in its own view.
class ShowSmartBanner : public Behaviour {
public:
    int sceneIndex = 0;  ///< the screen's ad slot index
    BannerView bannerView = BannerView::Make(BannerView::Size::Small, BannerView::Position::Bottom);  ///< the slot

    /// Sets the banner for sceneIndex.
    void OnEnable() override;
};
