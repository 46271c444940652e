#pragma once
// What the ad service's own files share and nothing else uses: the banner id counter, the view
// model the overlay draws from, and the overlay's way back into the service.
#include <vector>

#include "engine/core/object.h"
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
    double closeIn = 0;                ///< seconds until the interstitial's close button shows
    std::vector<ShownBanner> banners;  ///< banners in the order they were first shown
    Ref<GameObject> nativePanel;       ///< panel the native ad sits in (empty: none)
    int nativePlacement = 0;           ///< placement of the native ad
};

/// The service's state as the overlay draws it.
OverlayModel Model();
/// The player closed the card or video on screen (its close button): as AdService::Skip.
void CloseFromOverlay();
}  // namespace ads_detail
