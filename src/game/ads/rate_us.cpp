#include "game/ads/rate_us.h"

#include "engine/reflect/reflect.h"
#include "game/ads/pelk_ads.h"

RR_REFLECT(RateUS) { rr::Type<RateUS>("RateUS").base<Behaviour>().field("RateUSButton", &RateUS::RateUSButton); }

void RateUS::Start() {
    RateUSButton = GetComponent<Button>();
    Button* button = RateUSButton.get();
    Pelk_Ads* ads = Pelk_Ads::Instance();
    // Tied to the facade of this moment; the listener is skipped once that facade is gone.
    if (button && ads) button->AddListener(ads, &Pelk_Ads::RateUs);
}
