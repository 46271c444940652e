/*
 * Passes the disabling of its component on to ShowAds, which hides the small banner.
 */
#include "game/ads/ondisa.h"

#include "engine/reflect/reflect.h"
#include "game/ads/show_ads.h"

RR_REFLECT(ondisa) { rr::Type<ondisa>("ondisa").base<Behaviour>(); }

void ondisa::OnDisable() { ShowAds::HideSmallBanner(); }
