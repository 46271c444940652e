#include "platform/ads/ad_service.h"

#include <algorithm>
#include <map>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/world/world.h"
#include "platform/ads/ad_detail.h"
#include "platform/ads/ad_overlay.h"

// Timing. Every wait of the service is on real time (Time::unscaledTime), so ads load, count down
// and close while the game is paused. Nothing runs inside a call: a call records a due time, and a
// pump posted to the world (World::Post) looks at the clock at step 2 of each following frame
// while anything is pending, reposting itself until nothing is. Notifications are made there or
// posted from the call, so a subscriber always hears of it at step 2 of a later frame.
namespace {
constexpr double kSlack = 1e-6;  // frame times add up with rounding

// One placement's ad: loading (due at `readyAt`) or ready.
struct Slot {
    bool loading = false;
    bool ready = false;
    double readyAt = 0;
};

// The interstitial card or rewarded video on screen.
struct Showing {
    enum class Kind { None, Interstitial, Video } kind = Kind::None;
    int placement = 0;
    double closeAt = 0;  // interstitial: close button shows
    double endsAt = 0;   // video: watched to the end
    bool closeButton = false;
};

struct State {
    AdSettings settings;
    bool initStarted = false;
    bool initialized = false;
    bool initFailed = false;  // the last Initialize failed and none has started since
    bool consent = false;
    double initAt = 0;
    std::map<int, Slot> interstitials, videos;
    Showing showing;
    std::vector<ads_detail::ShownBanner> banners;
    Ref<GameObject> nativePanel;
    bool native = false;
    int nativePlacement = 0;
    std::vector<std::function<void()>> onInitialized;
    std::vector<std::function<void(int)>> onShown, onCompleted;
    // The pump: whether one is queued, the frame it was queued in, and the service's generation
    // (Reset starts a new one, so a pump of the old one does nothing).
    bool pumpQueued = false;
    long long pumpFrame = 0;
    unsigned generation = 0;
};

State& S() {
    static State s;
    return s;
}

double Now() { return Time::unscaledTime; }

void Note(const std::string& text) { Debug::Log("ads: " + text); }

bool NoFill(int placement) {
    const auto& list = S().settings.noFill;
    return std::find(list.begin(), list.end(), placement) != list.end();
}

bool Pending() {
    State& s = S();
    if (s.initStarted && !s.initialized) return true;
    if (s.showing.kind == Showing::Kind::Video) return true;
    if (s.showing.kind == Showing::Kind::Interstitial && !s.showing.closeButton) return true;
    for (auto* m : {&s.interstitials, &s.videos})
        for (auto& [p, slot] : *m)
            if (slot.loading) return true;
    return false;
}

void Pump(unsigned generation);

// Queues a pump for the next frame's step 2 unless one is queued. A pump queued in a world that
// has gone (tests make a new world; the frame count restarts) never runs, so it is queued again.
void EnsurePump() {
    State& s = S();
    if (!World::Exists()) return;
    if (s.pumpQueued && Time::frameCount >= s.pumpFrame && Time::frameCount <= s.pumpFrame + 1) return;
    s.pumpQueued = true;
    s.pumpFrame = Time::frameCount;
    unsigned g = s.generation;
    World::Get().Post([g] { Pump(g); });
}

// Delivers a notification at step 2 of the next frame (never inside the call that caused it).
void PostLater(std::function<void()> fn) {
    if (!World::Exists()) {
        Note("no world to deliver a notification to; dropped");
        return;
    }
    unsigned g = S().generation;
    World::Get().Post([g, fn = std::move(fn)] {
        if (S().generation == g) fn();
    });
}

void NotifyShown(int placement) {
    auto subs = S().onShown;
    for (auto& fn : subs)
        if (fn) fn(placement);
}

void NotifyCompleted(int placement) {
    auto subs = S().onCompleted;
    for (auto& fn : subs)
        if (fn) fn(placement);
}

void CloseCard(bool watchedToTheEnd) {
    State& s = S();
    Showing shown = s.showing;
    s.showing = Showing{};
    AdOverlay::Refresh();
    if (shown.kind == Showing::Kind::Interstitial) {
        Note("interstitial closed (placement " + std::to_string(shown.placement) + ")");
        PostLater([p = shown.placement] { NotifyShown(p); });
    } else if (shown.kind == Showing::Kind::Video) {
        if (watchedToTheEnd) {
            Note("rewarded video watched to the end (placement " + std::to_string(shown.placement) + ")");
            PostLater([p = shown.placement] { NotifyCompleted(p); });
        } else {
            Note("rewarded video closed early (placement " + std::to_string(shown.placement) + "); no reward");
        }
    }
}

void Pump(unsigned generation) {
    State& s = S();
    if (s.generation != generation) return;
    s.pumpQueued = false;
    const double now = Now() + kSlack;
    bool initDone = false;
    if (s.initStarted && !s.initialized && now >= s.initAt) {
        s.initialized = true;
        initDone = true;
    }
    for (auto* m : {&s.interstitials, &s.videos})
        for (auto& [p, slot] : *m)
            if (slot.loading && now >= slot.readyAt) {
                slot.loading = false;
                slot.ready = true;
            }
    if (s.showing.kind == Showing::Kind::Interstitial && !s.showing.closeButton && now >= s.showing.closeAt) {
        s.showing.closeButton = true;
        AdOverlay::Refresh();
    }
    bool videoEnded = s.showing.kind == Showing::Kind::Video && now >= s.showing.endsAt;
    if (initDone) {
        Note("initialised");
        auto subs = s.onInitialized;
        for (auto& fn : subs)
            if (fn) fn();
        if (s.generation != generation) return;  // a subscriber reset the service
    }
    if (videoEnded && s.showing.kind == Showing::Kind::Video) CloseCard(true);
    if (Pending()) EnsurePump();
}

void Load(std::map<int, Slot>& slots, int placement, const char* what) {
    State& s = S();
    if (s.settings.failLoad)
        throw AdError(std::string("ad service: loading the ") + what + " for placement " + std::to_string(placement) +
                      " failed");
    if (NoFill(placement)) {
        Note(std::string("no fill: no ") + what + " for placement " + std::to_string(placement));
        return;
    }
    Slot& slot = slots[placement];
    if (slot.ready || slot.loading) return;
    slot.loading = true;
    slot.readyAt = Now() + s.settings.loadDelay;
    EnsurePump();
}

// Takes the loaded ad of a placement for showing; false (with a line) when none can show now.
bool TakeForShow(std::map<int, Slot>& slots, int placement, const char* what) {
    State& s = S();
    if (s.settings.failShow)
        throw AdError(std::string("ad service: showing the ") + what + " for placement " + std::to_string(placement) +
                      " failed");
    if (s.showing.kind != Showing::Kind::None) {
        Note(std::string("an ad is on screen already; ") + what + " for placement " + std::to_string(placement) +
             " not shown");
        return false;
    }
    auto it = slots.find(placement);
    if (it == slots.end() || !it->second.ready) {
        Note(std::string("no ") + what + " ready for placement " + std::to_string(placement) + "; nothing shown");
        return false;
    }
    // Showing uses the ad up: the game loads the next one.
    it->second = Slot{};
    return true;
}
}  // namespace

void AdService::Reset() {
    AdOverlay::Remove();
    State& s = S();
    unsigned next = s.generation + 1;
    s = State{};
    s.generation = next;
    ads_detail::ResetBannerIds();
}

void AdService::Configure(const AdSettings& settings) { S().settings = settings; }

const AdSettings& AdService::settings() { return S().settings; }

void AdService::Initialize(bool consent) {
    State& s = S();
    s.consent = consent;
    if (s.settings.failInit) {
        s.initFailed = !s.initStarted;
        throw AdError("ad service: initialisation failed");
    }
    if (s.initStarted) {
        Note("Initialize called again; ignored");
        return;
    }
    s.initStarted = true;
    s.initFailed = false;
    s.initAt = Now() + s.settings.initDelay;
    Note(std::string("initialising (consent ") + (consent ? "given" : "not given") + ")");
    EnsurePump();
}

bool AdService::initialized() { return S().initialized; }

bool AdService::consent() { return S().consent; }

void AdService::OnInitialized(std::function<void()> fn) { S().onInitialized.push_back(std::move(fn)); }

void AdService::OnInterstitialShown(std::function<void(int placement)> fn) { S().onShown.push_back(std::move(fn)); }

void AdService::OnRewardedVideoCompleted(std::function<void(int placement)> fn) {
    S().onCompleted.push_back(std::move(fn));
}

void AdService::LoadInterstitial(int placement) { Load(S().interstitials, placement, "interstitial"); }

bool AdService::IsInterstitialReady(int placement) {
    auto& m = S().interstitials;
    auto it = m.find(placement);
    return it != m.end() && it->second.ready;
}

void AdService::ShowInterstitial(int placement) {
    State& s = S();
    if (!TakeForShow(s.interstitials, placement, "interstitial")) return;
    s.showing.kind = Showing::Kind::Interstitial;
    s.showing.placement = placement;
    s.showing.closeAt = Now() + s.settings.closeDelay;
    Note("interstitial shown (placement " + std::to_string(placement) + ")");
    AdOverlay::Refresh();
    EnsurePump();
}

void AdService::LoadRewardedVideo(int placement) { Load(S().videos, placement, "rewarded video"); }

bool AdService::IsRewardedVideoAvailable(int placement) {
    auto& m = S().videos;
    auto it = m.find(placement);
    return it != m.end() && it->second.ready;
}

void AdService::ShowRewardedVideo(int placement) {
    State& s = S();
    if (!TakeForShow(s.videos, placement, "rewarded video")) return;
    s.showing.kind = Showing::Kind::Video;
    s.showing.placement = placement;
    s.showing.endsAt = Now() + s.settings.videoSeconds;
    Note("rewarded video playing (placement " + std::to_string(placement) + ")");
    AdOverlay::Refresh();
    EnsurePump();
}

void AdService::ShowBanner(const BannerView& view, int placement) {
    State& s = S();
    if (s.settings.failShow)
        throw AdError("ad service: showing the banner for placement " + std::to_string(placement) + " failed");
    if (view.id == 0) throw AdError("ad service: the banner view was not made by the service");
    // A service whose start failed has no ads to show until a start succeeds.
    if (s.initFailed) {
        Note("not initialised: no banner for placement " + std::to_string(placement));
        return;
    }
    auto& list = s.banners;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& b) { return b.view.id == view.id; });
    if (NoFill(placement)) {
        if (it != list.end()) list.erase(it);
        Note("no fill: no banner for placement " + std::to_string(placement));
        AdOverlay::Refresh();
        return;
    }
    ads_detail::ShownBanner b{view, placement};
    if (it != list.end())
        *it = b;
    else
        list.push_back(b);
    AdOverlay::Refresh();
}

void AdService::HideBanner(const BannerView& view) {
    auto& list = S().banners;
    auto gone = std::remove_if(list.begin(), list.end(), [&](auto& b) { return view.id != 0 && b.view.id == view.id; });
    if (gone == list.end()) return;
    list.erase(gone, list.end());
    AdOverlay::Refresh();
}

void AdService::ShowNativeAd(GameObject* panel, int placement) {
    State& s = S();
    if (s.settings.failShow)
        throw AdError("ad service: showing the native ad for placement " + std::to_string(placement) + " failed");
    if (!panel) throw AdError("ad service: a native ad needs a panel to sit in");
    if (NoFill(placement)) {
        Note("no fill: no native ad for placement " + std::to_string(placement));
        return;
    }
    s.native = true;
    s.nativePanel = panel;
    s.nativePlacement = placement;
    AdOverlay::Refresh();
}

void AdService::HideNativeAd() {
    State& s = S();
    s.native = false;
    s.nativePanel = Ref<GameObject>();
    s.nativePlacement = 0;
    AdOverlay::Refresh();
}

void AdService::DestroyIconAd(GameObject* icon) {
    if (!icon) throw AdError("ad service: no object to take an icon ad from");
    // The stand-in never attaches icon ads (the game asks for none), so there is none to remove.
    Note("no icon ad on " + icon->name);
}

std::string AdService::RateUsLink() { return S().settings.rateUsLink; }

std::string AdService::MoreGamesLink() { return S().settings.moreGamesLink; }

namespace ads_detail {
OverlayModel Model() {
    const State& s = S();
    OverlayModel m;
    m.screen = AdService::screen();
    m.videoSeconds = s.settings.videoSeconds;
    if (m.screen.interstitial) m.closeIn = std::max(0.0, s.showing.closeAt - Now());
    m.banners = s.banners;
    if (m.screen.native) m.nativePanel = s.nativePanel;
    m.nativePlacement = s.nativePlacement;
    return m;
}

void CloseFromOverlay() {
    if (S().showing.kind != Showing::Kind::None) CloseCard(false);
}
}  // namespace ads_detail

AdScreen AdService::screen() {
    const State& s = S();
    AdScreen a;
    a.interstitial = s.showing.kind == Showing::Kind::Interstitial;
    a.video = s.showing.kind == Showing::Kind::Video;
    if (a.video) a.videoLeft = std::max(0.0, s.showing.endsAt - Now());
    a.placement = s.showing.placement;
    for (auto& b : s.banners) a.banners.push_back(b.view.id);
    a.closeButton = a.interstitial && s.showing.closeButton;
    // A native ad goes with its panel's scene.
    a.native = s.native && s.nativePanel;
    return a;
}

bool AdService::Complete(std::string& error) {
    if (S().showing.kind == Showing::Kind::None) {
        error = "no ad is showing";
        return false;
    }
    CloseCard(true);
    return true;
}

bool AdService::Skip(std::string& error) {
    if (S().showing.kind == Showing::Kind::None) {
        error = "no ad is showing";
        return false;
    }
    CloseCard(false);
    return true;
}
