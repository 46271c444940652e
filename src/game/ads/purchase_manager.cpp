/*
 * Notes the wanted reward in a static and then asks the facade for the rewarded video; the static
 * is shared, so a later request overwrites an earlier one.
 */
#include "game/ads/purchase_manager.h"

#include "engine/reflect/reflect.h"
#include "game/ads/pelk_ads.h"

RR_REFLECT(purchase_manager) {
    using T = purchase_manager;
    rr::Type<T>("purchase_manager")
        .base<Behaviour>()
        .staticReadOnly("instance", &T::instance)
        .staticReadOnly("reward_", &T::reward_)
        .method("show_rewarde_video", &T::show_rewarde_video);
}

void purchase_manager::OnEnable() { instance = this; }

void purchase_manager::show_rewarde_video(int reward_index) {
    // Set before the request, so a completion reported during the call already finds this reward.
    reward_ = reward_index;
    if (Pelk_Ads* ads = Pelk_Ads::Instance()) ads->ShowRewardedVideo(0);
}
