/*
 * Asks the facade for an icon ad on enabling, then has a routine drop it and ask again in an
 * endless cycle until disabling stops it.
 */
#include "game/ads/pelk_icon_ad.h"

#include "engine/reflect/reflect.h"
#include "game/ads/pelk_ads.h"

RR_REFLECT(Pelk_IconAd) {
    rr::Type<Pelk_IconAd>("Pelk_IconAd")
        .base<Behaviour>()
        .field("sceneIndex", &Pelk_IconAd::sceneIndex)
        .routine("IconCycle", &Pelk_IconAd::IconCycle);
}

void Pelk_IconAd::OnEnable() {
    if (Pelk_Ads* ads = Pelk_Ads::Instance()) ads->ShowAdIcon(gameObject(), sceneIndex);
    StartCoroutine("IconCycle");
}

void Pelk_IconAd::OnDisable() {
    if (Pelk_Ads* ads = Pelk_Ads::Instance()) ads->HideAdIcon(gameObject(), sceneIndex);
    // IconCycle has no exit of its own, so it is stopped here; the next OnEnable starts a fresh
    // one.
    StopAllCoroutines();
}

void Pelk_IconAd::OnDestroy() {
    if (Pelk_Ads* ads = Pelk_Ads::Instance()) ads->HideAdIcon(gameObject(), sceneIndex);
}

Routine Pelk_IconAd::IconCycle() {
    for (;;) {
        // A full cycle takes 8.5 seconds: hide at 8, show at 8.5, hide again at 16.5.
        co_await WaitForSeconds(8);
        if (Pelk_Ads* ads = Pelk_Ads::Instance()) ads->HideAdIcon(gameObject(), sceneIndex);
        co_await WaitForSeconds(0.5);
        // The facade is fetched anew after each wait, since it may have gone or changed meanwhile.
        if (Pelk_Ads* ads = Pelk_Ads::Instance()) ads->ShowAdIcon(gameObject(), sceneIndex);
    }
}
