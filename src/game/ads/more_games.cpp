#include "game/ads/more_games.h"

#include "engine/reflect/reflect.h"
#include "game/ads/pelk_ads.h"

RR_REFLECT(MoreGames) {
    rr::Type<MoreGames>("MoreGames").base<Behaviour>().field("MoreAppsButton", &MoreGames::MoreAppsButton);
}

void MoreGames::Start() {
    MoreAppsButton = GetComponent<Button>();
    Button* button = MoreAppsButton.get();
    Pelk_Ads* ads = Pelk_Ads::Instance();
    // Tied to the facade of this moment; the listener is skipped once that facade is gone.
    if (button && ads) button->AddListener(ads, &Pelk_Ads::MoreApps);
}
