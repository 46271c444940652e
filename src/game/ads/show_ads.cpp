/*
 * Drives a screen's ads from its enable and disable events. OnEnable clears the views and starts
 * xc, which shows the new banner after a delay, while the interstitial and the analytics event go
 * out at once. The static banner functions work on the views of the shared `instance`, so other
 * screens can hide or refresh banners without holding a ShowAds.
 */
#include "game/ads/show_ads.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/reflect/reflect.h"
#include "game/ads/custom_analytics.h"
#include "game/ads/pelk_ads.h"
#include "game/progress/util.h"

RR_REFLECT(ShowAds) {
    using T = ShowAds;
    rr::Type<T>("ShowAds")
        .base<Behaviour>()
        .field("banner", &T::banner)
        .field("interstitial", &T::interstitial)
        .field("logAnalytics", &T::logAnalytics)
        .field("sceneIndex", &T::sceneIndex)
        .field("analyticsPrefix", &T::analyticsPrefix)
        .staticReadOnly("instance", &T::instance)
        .field("newx", &T::newx)
        .field("bannerView", &T::bannerView)
        .field("bigBannerView", &T::bigBannerView)
        .routine("xc", &T::xc);
}

namespace {
// A null result marks a mode without an event: AnalyticsEventName turns it into an empty string,
// and OnEnable then logs nothing.
const char* ModeWord(int mode) {
    switch (mode) {
        case 0:
            return "PassengerTrain";
        case 1:
            return "CargoTrain";
        case 2:
            return "CoilTrain";
        case 3:
            return "OilTrain";
        default:
            return nullptr;
    }
}

// The banner views of the routine go to the service directly, past the facade; its errors still
// stay out of the game (and out of the routine, which an error would end with the program).
void HideDirectly(const BannerView& view) {
    try {
        AdService::HideBanner(view);
    } catch (const std::exception& e) {
        Debug::LogError(e.what());
    }
}
}  // namespace

void ShowAds::Awake() { instance = this; }

void ShowAds::OnEnable() {
    Pelk_Ads* ads = Pelk_Ads::Instance();
    if (!ads) return;
    // The old banners go at once and the new one follows from xc a second later. The routine is
    // started by name, so the string must match the one registered above.
    if (banner) {
        ads->HideBanner(bannerView);
        ads->HideBanner(bigBannerView);
        StartCoroutine("xc");
    }
    if (interstitial) ads->ShowInterstitial(sceneIndex);
    if (logAnalytics) {
        std::string name = AnalyticsEventName();
        if (!name.empty()) CustomAnalytics::logDesignEvent(name);
    }
}

void ShowAds::OnDisable() {
    Pelk_Ads* ads = Pelk_Ads::Instance();
    if (!ads) return;
    ads->HideBanner(bannerView);
    ads->HideBanner(bigBannerView);
    // Runs after both views are cleared, so the small banner is the one left showing; it uses
    // index 0 whatever the screen's own sceneIndex is.
    if (newx) {
        ads->HideBanner(bigBannerView);
        ads->ShowSmartBanner(0, bannerView);
    }
}

Routine ShowAds::xc() {
    // Counts real time, so a paused game does not hold the banner back.
    co_await WaitForSecondsRealtime(1);
    // Only 0 and 5 bring up a banner. With an index of 3, say, neither branch runs and the views
    // stay as OnEnable left them. Each branch hides the other size first, so the two do not
    // overlap at the bottom of the screen.
    if (sceneIndex == 0) {
        HideDirectly(bigBannerView);
        if (Pelk_Ads* ads = Pelk_Ads::Instance()) ads->ShowSmartBanner(0, bannerView);
    }
    if (sceneIndex == 5) {
        HideDirectly(bannerView);
        if (Pelk_Ads* ads = Pelk_Ads::Instance()) ads->ShowSmartBanner(5, bigBannerView);
    }
    Debug::LogError("COR");
}

std::string ShowAds::AnalyticsEventName() const {
    const int mode = Util::CurrentMode();
    const char* word = ModeWord(mode);
    if (!word) return "";
    // With the prefix "Play_", mode 1 and a stored progress of 4 this gives "Play_CargoTrain4";
    // with nothing stored the number is 0.
    return analyticsPrefix + word + std::to_string(PlayerPrefs::GetInt(Util::LevelKey(mode), 0));
}

void ShowAds::RefreshBanners() {
    ShowAds* views = instance.get();
    // `instance` can outlive its object, and get() then yields null. The facade is looked up only
    // when there are views, so the single check below covers both cases.
    Pelk_Ads* ads = views ? Pelk_Ads::Instance() : nullptr;
    if (!ads) return;
    ads->HideBanner(views->bannerView);
    ads->HideBanner(views->bigBannerView);
    ads->ShowSmartBanner(0, views->bannerView);
}

void ShowAds::HideBanners() {
    ShowAds* views = instance.get();
    Pelk_Ads* ads = views ? Pelk_Ads::Instance() : nullptr;
    if (!ads) return;
    ads->HideBanner(views->bannerView);
    ads->HideBanner(views->bigBannerView);
}

// Leaves the large view as it is, unlike HideBanners.
void ShowAds::HideSmallBanner() {
    ShowAds* views = instance.get();
    Pelk_Ads* ads = views ? Pelk_Ads::Instance() : nullptr;
    if (!ads) return;
    ads->HideBanner(views->bannerView);
}
