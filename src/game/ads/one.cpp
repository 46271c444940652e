/*
 * Swaps banners through the facade a second after enabling, and has ShowAds hide the small one on
 * disabling.
 */
#include "game/ads/one.h"

#include "engine/core/log.h"
#include "engine/reflect/reflect.h"
#include "game/ads/pelk_ads.h"
#include "game/ads/show_ads.h"

RR_REFLECT(One) { rr::Type<One>("One").base<Behaviour>().routine("XM", &One::XM); }

void One::OnEnable() { StartCoroutine("XM"); }

void One::OnDisable() { ShowAds::HideSmallBanner(); }

Routine One::XM() {
    co_await WaitForSecondsRealtime(1);
    // Looked up after the wait, so if the views are gone by then the routine ends without logging.
    ShowAds* views = ShowAds::instance.get();
    if (!views) co_return;
    if (Pelk_Ads* ads = Pelk_Ads::Instance()) {
        ads->HideBanner(views->bigBannerView);
        // Index 0 is one of the two slots for which ShowSmartBanner shows a banner; it maps to
        // placement 13.
        ads->ShowSmartBanner(0, views->bannerView);
    }
    Debug::LogError("M2");
}
