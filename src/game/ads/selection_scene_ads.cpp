/*
 * Asks the facade for the interstitial of its slot index on every enable, and does nothing when
 * there is no facade.
 */
#include "game/ads/selection_scene_ads.h"

#include "engine/reflect/reflect.h"
#include "game/ads/pelk_ads.h"

RR_REFLECT(SelectionSceneAds) {
    rr::Type<SelectionSceneAds>("SelectionSceneAds")
        .base<Behaviour>()
        .field("sceneIndex", &SelectionSceneAds::sceneIndex);
}

void SelectionSceneAds::OnEnable() {
    if (Pelk_Ads* ads = Pelk_Ads::Instance()) ads->ShowInterstitial(sceneIndex);
}
