#pragma once
// What the ad service's own files share and nothing else uses: the banner id counter and the view
// model the overlay draws from.
#include <vector>

#include "platform/ads/ad_service.h"

class GameObject;

namespace ads_detail {
/// Starts banner ids from 1 again (AdService::Reset).
void ResetBannerIds();

/// A banner on screen: its slot and the placement it shows.
struct ShownBanner {
    BannerView view;    ///< the slot (id, size, edge)
    int placement = 0;  ///< placement it was shown for
};

/// Everything the overlay draws.
struct OverlayModel {
    AdScreen screen;                   ///< card, video and banner ids
    double videoSeconds = 0;           ///< length of the video on screen
    std::vector<ShownBanner> banners;  ///< banners in the order they were first shown
};
}  // namespace ads_detail
