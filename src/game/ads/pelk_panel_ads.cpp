/*
 * Requests an interstitial and then a banner through the facade on enable. Disabling does not hide
 * the banner: it asks for another slot index in the same view, so a banner request outlives the
 * panel.
 */
#include "game/ads/pelk_panel_ads.h"

#include "engine/reflect/reflect.h"
#include "game/ads/pelk_ads.h"

RR_REFLECT(Pelk_PanelAds) {
    using T = Pelk_PanelAds;
    rr::Type<T>("Pelk_PanelAds")
        .base<Behaviour>()
        .field("PanelAdsIndex", &T::PanelAdsIndex)
        .field("SmartBannerIndex", &T::SmartBannerIndex)
        .field("bannerView", &T::bannerView);
}

void Pelk_PanelAds::OnEnable() {
    Pelk_Ads* ads = Pelk_Ads::Instance();
    if (!ads) return;
    ads->ShowInterstitial(PanelAdsIndex);
    ads->ShowSmartBanner(PanelAdsIndex, bannerView);
}

void Pelk_PanelAds::OnDisable() {
    if (Pelk_Ads* ads = Pelk_Ads::Instance()) ads->ShowSmartBanner(SmartBannerIndex, bannerView);
}
