/*
 * Shows the small banner through the Pelk_Ads facade on enable, and hides both of its views on
 * disable and again on destroy; without a facade each step does nothing.
 */
#include "game/ads/pelk_loading_ad.h"

#include "engine/reflect/reflect.h"
#include "game/ads/pelk_ads.h"

RR_REFLECT(Pelk_LoadingAd) {
    using T = Pelk_LoadingAd;
    rr::Type<T>("Pelk_LoadingAd")
        .base<Behaviour>()
        .field("sceneIndex", &T::sceneIndex)
        .field("bannerView", &T::bannerView)
        .field("bigBannerView", &T::bigBannerView);
}

void Pelk_LoadingAd::OnEnable() {
    if (Pelk_Ads* ads = Pelk_Ads::Instance()) ads->ShowSmartBanner(sceneIndex, bannerView);
}

void Pelk_LoadingAd::OnDisable() {
    if (Pelk_Ads* ads = Pelk_Ads::Instance()) {
        ads->HideBanner(bannerView);
        ads->HideBanner(bigBannerView);
    }
}

// Reuses the disable path, so hiding has to stand being repeated.
void Pelk_LoadingAd::OnDestroy() { OnDisable(); }
