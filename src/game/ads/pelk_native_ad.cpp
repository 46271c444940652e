/*
 * Ties a native ad to the time its object is enabled: enabling hands the facade the object and the
 * slot index, disabling hides by index alone, so sceneIndex must stay the same in between.
 */
#include "game/ads/pelk_native_ad.h"

#include "engine/reflect/reflect.h"
#include "game/ads/pelk_ads.h"

RR_REFLECT(Pelk_NativeAd) {
    rr::Type<Pelk_NativeAd>("Pelk_NativeAd").base<Behaviour>().field("sceneIndex", &Pelk_NativeAd::sceneIndex);
}

void Pelk_NativeAd::OnEnable() {
    if (Pelk_Ads* ads = Pelk_Ads::Instance()) ads->ShowNativeAd(gameObject(), sceneIndex);
}

void Pelk_NativeAd::OnDisable() {
    if (Pelk_Ads* ads = Pelk_Ads::Instance()) ads->HideNativeAd(sceneIndex);
}
