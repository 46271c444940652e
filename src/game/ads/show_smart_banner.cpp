/*
 * Asks the facade for a banner in its own view on every enable; it has no disable step, so this
 * class never hides that banner itself.
 */
#include "game/ads/show_smart_banner.h"

#include "engine/reflect/reflect.h"
#include "game/ads/pelk_ads.h"

RR_REFLECT(ShowSmartBanner) {
    rr::Type<ShowSmartBanner>("ShowSmartBanner")
        .base<Behaviour>()
        .field("sceneIndex", &ShowSmartBanner::sceneIndex)
        .field("bannerView", &ShowSmartBanner::bannerView);
}

void ShowSmartBanner::OnEnable() {
    if (Pelk_Ads* ads = Pelk_Ads::Instance()) ads->ShowSmartBanner(sceneIndex, bannerView);
}
