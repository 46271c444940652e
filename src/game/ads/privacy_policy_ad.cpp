/*
 * Logs an error on enable while sceneIndex still has its default of 0; any other value passes
 * silently, and no ad is requested.
 */
#include "game/ads/privacy_policy_ad.h"

#include "engine/core/log.h"
#include "engine/reflect/reflect.h"

RR_REFLECT(PrivacyPolicyAd) {
    rr::Type<PrivacyPolicyAd>("PrivacyPolicyAd").base<Behaviour>().field("sceneIndex", &PrivacyPolicyAd::sceneIndex);
}

void PrivacyPolicyAd::OnEnable() {
    if (sceneIndex == 0) Debug::LogError("Add Scene Index in PrivacyPolicyAd");
}
