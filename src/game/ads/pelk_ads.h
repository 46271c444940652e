#pragma once
// The one gateway between the game's screens and the ad service. Screens pass an ad slot index
// (0 to 8) and a banner view; the facade turns the index into the service's placement, forwards the
// request, writes its debug line and swallows every error the service raises, so no ad trouble ever
// reaches the game. It starts the service once, pre-loads the first ads, re-loads an interstitial
// after each one is shown and grants the reward of a rewarded video watched to the end.
//
// Slot table (index -> placement code): 0 -> 13 LoadingScene1, 1 -> 1 MainMenu, 2 -> 14
// LoadingScene2, 3 -> 8 Gameplay, 4 -> 6 OnPause, 5 -> 5 OnFailure, 6 -> 4 OnSuccess,
// 7 -> 9 MidScene1, 8 -> 12 AppExit.
#include <array>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "platform/ads/ad_service.h"

/// The ad service facade.
class Pelk_Ads : public Behaviour {
public:
    /// The registered facade; read it through Instance().
    static inline Ref<Pelk_Ads> _instance;

    /// Kept for scene data; the service is given the player's stored answer instead (see initializeAds).
    bool userConsent = false;
    /// Placement code of the last index that converted (0 names no placement).
    int Convertedplaceholder = 0;

    /// Placement codes by ad slot index.
    static constexpr std::array<int, 9> kSlotPlacements = {13, 1, 14, 8, 6, 5, 4, 9, 12};
    /// Placement of rewarded videos, whatever index a screen passes (LoadingScene1).
    static constexpr int kRewardedPlacement = 13;
    /// Real seconds that must pass after a failed initialisation before a request tries again.
    static constexpr double kInitRetrySeconds = 30;

    /// The registered facade; when none is (or it is gone), the loaded scenes are searched and the
    /// result (possibly none) registered.
    static Pelk_Ads* Instance();

    /// Registers itself, or destroys its own object when another live facade is registered.
    void Awake() override;
    /// Starts the ad service.
    void Start() override;

    /// Clears a banner view and, for index 0 or 5, shows a banner in it.
    void ShowSmartBanner(int Scene_Index, const BannerView& handle);
    /// Hides a banner view's banner.
    void HideBanner(const BannerView& handle);
    /// Shows the interstitial of a slot (an index outside the table reuses the last placement).
    void ShowInterstitial(int Scene_Index);
    /// Shows the rewarded video (always at LoadingScene1).
    void ShowRewardedVideo(int Scene_Index);
    /// Loads a rewarded video (always at LoadingScene1).
    void LoadRewardedVideo(int Scene_Index);
    /// True when the service has a rewarded video ready for the slot's placement.
    bool IsRewardedVideoAvailable(int Scene_Index);
    /// Shows a native ad inside a panel.
    void ShowNativeAd(GameObject* nativePanel, int Scene_Index);
    /// Hides the native ad.
    void HideNativeAd(int Scene_Index);
    /// Writes its line only: the service is asked for no icon ad.
    void ShowAdIcon(GameObject* adIcon, int Scene_Index);
    /// Destroys any icon ad attached to an object.
    void HideAdIcon(GameObject* adIcon, int Scene_Index);
    /// Opens the service's rate-us link.
    void RateUs();
    /// Opens the service's more-games link.
    void MoreApps();
    /// Sets Convertedplaceholder from the slot table when S is 0 to 8; otherwise leaves it.
    void ConvertSceneIndextoPlaceholder(int S);

    /// Initialises the service, then subscribes the three notification handlers.
    void initializeAds();
    /// The service is up: pre-loads the first interstitials and the rewarded video.
    void onAdServiceInitialized();
    /// An interstitial was shown: loads the next one for the same placement.
    void onInterstitialAdShownEvent(int placement);
    /// A rewarded video was watched to the end: grants the pending reward.
    void onRewardedVideoCompleted(int placement);

    /// True when a code is one of the nine placements of the slot table.
    static bool IsTablePlacement(int placement);
    /// Forgets the registered facade and the initialisation record (a new process; tests).
    static void ResetStatics();

private:
    // A guarded request: a pending initialisation retry first, then the body, errors logged.
    template <class F>
    void Request(F&& body);
    void RetryInitialisationIfDue();

    bool duplicate_ = false;  // destroys itself at the end of its first frame; never starts the service
};
