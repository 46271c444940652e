#include "game/ads/pelk_ads.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/prefs/player_prefs.h"
#include "engine/reflect/reflect.h"
#include "engine/world/world.h"
#include "game/ads/purchase_manager.h"
#include "game/ads/revive_target.h"
#include "game/progress/util.h"
#include "platform/ads/ad_service_host.h"

namespace {
// Runs one piece of ad work; whatever the service throws ends up in the log, never in the game.
template <class F>
void Guarded(F&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        Debug::LogError(e.what());
    } catch (...) {
        Debug::LogError("ad service: unknown error");
    }
}

// The service lives on its host's object; a run without one has no ad service to talk to, and
// that is an ad error like any other.
void RequireService() {
    if (!AdServiceHost::instance) throw AdError("ad service: there is no ad service (no AdServiceHost in the run)");
}

// How far the service has come in this process. The service is one per process, so this is too.
enum class InitState { NotTried, Failed, Started };
InitState g_initState = InitState::NotTried;
double g_lastInitAttempt = 0;  // Time::unscaledTime of the last Initialize call

// A facade made when the scenes could not be searched; it belongs to no scene object.
std::unique_ptr<Pelk_Ads> g_detached;

constexpr int kCoinOffer = 1;
constexpr int kReviveOffer = 2;
constexpr int kCoinOfferBalance = 500;
}  // namespace

RR_REFLECT(Pelk_Ads) {
    using T = Pelk_Ads;
    rr::Type<T>("Pelk_Ads")
        .base<Behaviour>()
        .staticReadOnly("_instance", &T::_instance)
        .field("userConsent", &T::userConsent)
        .field("Convertedplaceholder", &T::Convertedplaceholder)
        .method("ShowInterstitial", &T::ShowInterstitial)
        .method("ShowRewardedVideo", &T::ShowRewardedVideo)
        .method("LoadRewardedVideo", &T::LoadRewardedVideo)
        .method("IsRewardedVideoAvailable", &T::IsRewardedVideoAvailable)
        .method("HideNativeAd", &T::HideNativeAd)
        .method("RateUs", &T::RateUs)
        .method("MoreApps", &T::MoreApps)
        .method("ConvertSceneIndextoPlaceholder", &T::ConvertSceneIndextoPlaceholder)
        .method("initializeAds", &T::initializeAds)
        .method("onAdServiceInitialized", &T::onAdServiceInitialized)
        .method("onInterstitialAdShownEvent", &T::onInterstitialAdShownEvent)
        .method("onRewardedVideoCompleted", &T::onRewardedVideoCompleted);
}

Pelk_Ads* Pelk_Ads::Instance() {
    if (Pelk_Ads* registered = _instance.get()) return registered;
    if (!World::Exists()) {
        Debug::LogError("Pelk_Ads: no scene to search for the facade; a facade of no scene object is used");
        if (!g_detached) g_detached = std::make_unique<Pelk_Ads>();
        _instance = g_detached.get();
        return g_detached.get();
    }
    _instance = FindObjectOfType<Pelk_Ads>();
    return _instance.get();
}

void Pelk_Ads::ResetStatics() {
    _instance = nullptr;
    g_initState = InitState::NotTried;
    g_lastInitAttempt = 0;
    g_detached.reset();
}

void Pelk_Ads::Awake() {
    Pelk_Ads* registered = _instance.get();
    if (!registered) {
        _instance = this;
        return;
    }
    if (registered == this) return;
    // The first facade wins: the one kept from the start-up scene goes on serving every scene.
    duplicate_ = true;
    Destroy(gameObject());
}

void Pelk_Ads::Start() {
    if (duplicate_) return;
    Debug::Log("Ads: initialising the ad service");
    initializeAds();
}

void Pelk_Ads::initializeAds() {
    Guarded([&] {
        g_lastInitAttempt = Time::unscaledTime;
        g_initState = InitState::Failed;  // until Initialize returns
        RequireService();
        // The player's own answer to the privacy notice goes to the service, not the scene's fixed
        // userConsent (which stays for scene data but is no longer what is passed). Only an
        // explicit acceptance counts as consent.
        AdService::Initialize(PlayerPrefs::GetInt("policy", 0) == 1);
        g_initState = InitState::Started;
        // The handlers hold the facade by reference, so a notification for a facade that has gone
        // is dropped instead of reaching freed memory.
        Ref<Pelk_Ads> self(this);
        AdService::OnInitialized([self] {
            if (Pelk_Ads* f = self.get()) f->onAdServiceInitialized();
        });
        AdService::OnInterstitialShown([self](int placement) {
            if (Pelk_Ads* f = self.get()) f->onInterstitialAdShownEvent(placement);
        });
        AdService::OnRewardedVideoCompleted([self](int placement) {
            if (Pelk_Ads* f = self.get()) f->onRewardedVideoCompleted(placement);
        });
    });
}

void Pelk_Ads::RetryInitialisationIfDue() {
    // A service that failed to start would leave the whole run without ads and without rewards, so
    // a later request tries again, but not more often than every half minute of real time.
    if (g_initState != InitState::Failed) return;
    if (Time::unscaledTime - g_lastInitAttempt < kInitRetrySeconds) return;
    Debug::Log("Ads: initialising the ad service again");
    initializeAds();
}

template <class F>
void Pelk_Ads::Request(F&& body) {
    RetryInitialisationIfDue();
    Guarded([&] {
        RequireService();
        body();
    });
}

bool Pelk_Ads::IsTablePlacement(int placement) {
    return std::find(kSlotPlacements.begin(), kSlotPlacements.end(), placement) != kSlotPlacements.end();
}

void Pelk_Ads::ConvertSceneIndextoPlaceholder(int S) {
    // Unsigned, so a negative index fails the test too and keeps the last placement.
    if (static_cast<unsigned>(S) < kSlotPlacements.size())
        Convertedplaceholder = kSlotPlacements[static_cast<size_t>(S)];
}

void Pelk_Ads::ShowSmartBanner(int Scene_Index, const BannerView& handle) {
    Request([&] {
        AdService::HideBanner(handle);
        ConvertSceneIndextoPlaceholder(Scene_Index);
        if (Scene_Index == 0) {
            AdService::HideBanner(handle);
            AdService::ShowBanner(handle, kSlotPlacements[0]);
        } else if (Scene_Index == 5) {
            AdService::HideBanner(handle);
            AdService::ShowBanner(handle, kSlotPlacements[5]);
        }
    });
}

void Pelk_Ads::HideBanner(const BannerView& handle) {
    Request([&] {
        Debug::Log("HideBanner");
        AdService::HideBanner(handle);
    });
}

void Pelk_Ads::ShowInterstitial(int Scene_Index) {
    Request([&] {
        Debug::Log("ShowInterstitial");
        ConvertSceneIndextoPlaceholder(Scene_Index);
        AdService::ShowInterstitial(Convertedplaceholder);
    });
}

void Pelk_Ads::ShowRewardedVideo(int) {
    Request([&] {
        Debug::Log("ShowRewardedVideo");
        AdService::ShowRewardedVideo(kRewardedPlacement);
    });
}

void Pelk_Ads::LoadRewardedVideo(int) {
    Request([&] {
        Debug::Log("LoadRewardedVideo");
        AdService::LoadRewardedVideo(kRewardedPlacement);
    });
}

bool Pelk_Ads::IsRewardedVideoAvailable(int Scene_Index) {
    RetryInitialisationIfDue();
    ConvertSceneIndextoPlaceholder(Scene_Index);
    return AdService::IsRewardedVideoAvailable(Convertedplaceholder);
}

void Pelk_Ads::ShowNativeAd(GameObject* nativePanel, int Scene_Index) {
    Request([&] {
        Debug::Log("ShowNativeAd");
        ConvertSceneIndextoPlaceholder(Scene_Index);
        AdService::ShowNativeAd(nativePanel, Convertedplaceholder);
    });
}

void Pelk_Ads::HideNativeAd(int) {
    Request([&] {
        Debug::Log("HideNativeAd");
        AdService::HideNativeAd();
    });
}

void Pelk_Ads::ShowAdIcon(GameObject*, int) {
    Request([&] { Debug::Log("ShowAdIcon"); });
}

void Pelk_Ads::HideAdIcon(GameObject* adIcon, int) {
    Request([&] {
        Debug::Log("HideAdIcon");
        AdService::DestroyIconAd(adIcon);
    });
}

void Pelk_Ads::RateUs() {
    Request([&] {
        Application::OpenURL(AdService::RateUsLink());
        Debug::Log("RateUs");
    });
}

void Pelk_Ads::MoreApps() {
    Request([&] {
        Debug::Log("MoreApps");
        Application::OpenURL(AdService::MoreGamesLink());
    });
}

// The notification handlers come straight from the service's queue. Each service call in them is
// guarded on its own: an error escaping a notification would stop the frame loop, and a failed
// load must not cost the player a reward already watched for.
void Pelk_Ads::onAdServiceInitialized() {
    Debug::LogError("Yes Its Initialized");
    Guarded([] { AdService::LoadInterstitial(kSlotPlacements[5]); });
    Guarded([] { AdService::LoadInterstitial(kSlotPlacements[0]); });
    Guarded([] { AdService::LoadRewardedVideo(kRewardedPlacement); });
}

void Pelk_Ads::onInterstitialAdShownEvent(int placement) {
    // Ready again for the next request of the same screen.
    if (IsTablePlacement(placement)) Guarded([placement] { AdService::LoadInterstitial(placement); });
    Debug::LogError("Yes Its Interstitial Shown");
}

void Pelk_Ads::onRewardedVideoCompleted(int) {
    Guarded([] { AdService::LoadRewardedVideo(kRewardedPlacement); });
    // The pending kind stays as it is: only a new offer changes it.
    switch (purchase_manager::reward_) {
        case kCoinOffer:
            // The offer tops the balance up to 500; a player who already holds more keeps it rather
            // than being cut down to 500 for watching a video.
            Util::SetCoins(std::max(Util::GetCoins(), kCoinOfferBalance));
            break;
        case kReviveOffer:
            ReviveTarget::Revive();
            break;
        default:
            break;
    }
}
