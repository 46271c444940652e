#pragma once
// A panel's interstitial and banner: opening requests the interstitial of `PanelAdsIndex` and sets
// the banner for it; closing sets the banner for `SmartBannerIndex`.
#include "engine/core/component.h"
#include "platform/ads/ad_service.h"

/// Ads of a panel that opens over the game (such as pause).
class Pelk_PanelAds : public Behaviour {
public:
    int PanelAdsIndex = 0;     ///< ad slot index used when the panel opens
    int SmartBannerIndex = 0;  ///< ad slot index used when it closes
    BannerView bannerView = BannerView::Make(BannerView::Size::Small, BannerView::Position::Bottom);  ///< the slot

    /// Interstitial, then the banner, for PanelAdsIndex.
    void OnEnable() override;
    /// The banner for SmartBannerIndex.
    void OnDisable() override;
};
