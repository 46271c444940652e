/*
 * Asks the facade, if there is one, for an interstitial on each enabling but the first, using a
 * static flag that every instance shares.
 */
#include "game/ads/back_to_main_menu_ad.h"

#include "engine/reflect/reflect.h"
#include "game/ads/pelk_ads.h"

RR_REFLECT(BackToMainMenuAd) {
    rr::Type<BackToMainMenuAd>("BackToMainMenuAd")
        .base<Behaviour>()
        .field("sceneIndex", &BackToMainMenuAd::sceneIndex)
        .staticReadOnly("isBack", &BackToMainMenuAd::isBack);
}

void BackToMainMenuAd::OnEnable() {
    if (isBack)
        if (Pelk_Ads* ads = Pelk_Ads::Instance()) ads->ShowInterstitial(sceneIndex);
    // Set after the test, so the first enabling still reads false.
    isBack = true;
}
