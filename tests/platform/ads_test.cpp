// The ad service stand-in: its delays on real time, no-fill placements and failures from its
// settings, notifications at step 2 of a later frame, rewarded videos that pay only when watched to
// the end, loaded ads used up by showing, banners per view, the settings file and Reset.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/carried_state_guard.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/scene_loader.h"
#include "engine/world/world.h"
#include "platform/ads/ad_service.h"
#include "platform/ads/ad_service_host.h"

namespace {
namespace fs = std::filesystem;
constexpr double kFrame = 1.0 / 60.0;

// Remembers the frame of its last Update, so a notification can tell whether it came before the
// frame's updates (step 2) or after.
class UpdateProbe : public Behaviour {
public:
    long long lastUpdate = -1;
    void Update() override { lastUpdate = Time::frameCount; }
};

// When and where a notification arrived.
struct Heard {
    long long frame = -1;
    bool beforeUpdates = false;  // no Update had run yet in that frame
    int placement = -1;
};

class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        probe = GameObject::Create("Probe")->AddComponent<UpdateProbe>();
        world.RunFrames(1);
        // The probe's first frame is not what the tests read.
        Debug::ClearLines();
    }

    Heard Now(int placement = 0) const {
        return Heard{Time::frameCount, probe->lastUpdate < Time::frameCount, placement};
    }
    void Listen() {
        AdService::OnInitialized([this] { inits.push_back(Now()); });
        AdService::OnInterstitialShown([this](int p) { shown.push_back(Now(p)); });
        AdService::OnRewardedVideoCompleted([this](int p) { completed.push_back(Now(p)); });
    }
    // Runs frames until `done` holds (at most `limit` seconds); the real seconds it took.
    template <class F>
    double SecondsUntil(F done, double limit = 30) {
        double start = Time::unscaledTime;
        while (!done() && Time::unscaledTime - start < limit) world.Frame(kFrame);
        return Time::unscaledTime - start;
    }
    // Loads a rewarded video (or interstitial) and waits until it is ready.
    void LoadVideo(int placement) {
        AdService::LoadRewardedVideo(placement);
        SecondsUntil([&] { return AdService::IsRewardedVideoAvailable(placement); });
        ASSERT_TRUE(AdService::IsRewardedVideoAvailable(placement));
    }
    void LoadInterstitial(int placement) {
        AdService::LoadInterstitial(placement);
        SecondsUntil([&] { return AdService::IsInterstitialReady(placement); });
        ASSERT_TRUE(AdService::IsInterstitialReady(placement));
    }
    bool Logged(const std::string& part) const {
        for (auto& l : Debug::Lines())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    rrtest::CarriedStateGuard carried;  // before the world: reset before it is built and after it is gone
    World world;
    UpdateProbe* probe = nullptr;
    std::vector<Heard> inits, shown, completed;
};

TEST_F(AdsTest, DelaysFromTheSettingsRunOnRealTime) {
    // Each row: what is timed, the settings that time it, and the seconds it must take.
    enum class What { Init, LoadInterstitial, LoadVideo, CloseButton, VideoEnd };
    const struct {
        const char* name;
        What what;
        double initDelay, loadDelay, closeDelay, videoSeconds;
        double expected;
        float timeScale;
    } cases[] = {
        {"default init", What::Init, 0.5, 0.5, 2, 5, 0.5, 1},
        {"slow init", What::Init, 1.25, 0.5, 2, 5, 1.25, 1},
        {"init while paused", What::Init, 0.75, 0.5, 2, 5, 0.75, 0},
        {"interstitial load", What::LoadInterstitial, 0.5, 0.8, 2, 5, 0.8, 1},
        {"video load paused", What::LoadVideo, 0.5, 1.5, 2, 5, 1.5, 0},
        {"close button", What::CloseButton, 0.5, 0.1, 3, 5, 3, 1},
        {"close button paused", What::CloseButton, 0.5, 0.1, 0.5, 5, 0.5, 0},
        {"video length", What::VideoEnd, 0.5, 0.1, 2, 5, 5, 1},
        {"short video paused", What::VideoEnd, 0.5, 0.1, 2, 2.5, 2.5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AdService::Reset();
        AdSettings s;
        s.initDelay = c.initDelay;
        s.loadDelay = c.loadDelay;
        s.closeDelay = c.closeDelay;
        s.videoSeconds = c.videoSeconds;
        AdService::Configure(s);
        Listen();
        completed.clear();
        Time::timeScale = c.timeScale;
        std::function<bool()> done;
        switch (c.what) {
            case What::Init:
                AdService::Initialize(true);
                done = [] { return AdService::initialized(); };
                break;
            case What::LoadInterstitial:
                AdService::LoadInterstitial(4);
                done = [] { return AdService::IsInterstitialReady(4); };
                break;
            case What::LoadVideo:
                AdService::LoadRewardedVideo(13);
                done = [] { return AdService::IsRewardedVideoAvailable(13); };
                break;
            case What::CloseButton:
                LoadInterstitial(4);
                AdService::ShowInterstitial(4);
                done = [] { return AdService::screen().closeButton; };
                break;
            case What::VideoEnd:
                LoadVideo(13);
                AdService::ShowRewardedVideo(13);
                done = [this] { return !completed.empty(); };
                break;
        }
        EXPECT_FALSE(done()) << "nothing happens inside the call";
        const double scaledBefore = Time::time;
        double took = SecondsUntil(done);
        EXPECT_GE(took, c.expected - 1e-6);
        EXPECT_LE(took, c.expected + 2.5 * kFrame);
        if (c.timeScale == 0) {
            EXPECT_EQ(Time::time, scaledBefore) << "the game stood still meanwhile";
        }
        Time::timeScale = 1;
    }
}

TEST_F(AdsTest, NotificationsArriveAtStepTwoOfALaterFrameNeverInsideTheCall) {
    Listen();
    AdService::Initialize(false);
    EXPECT_TRUE(inits.empty());
    SecondsUntil([&] { return !inits.empty(); });
    ASSERT_EQ(inits.size(), 1u);
    EXPECT_TRUE(inits[0].beforeUpdates) << "delivered at step 2, before the frame's updates";
    EXPECT_TRUE(AdService::initialized());
    EXPECT_FALSE(AdService::consent());

    // Closing a card from a call (the script step) notifies in the next frame, not in the call.
    LoadInterstitial(6);
    AdService::ShowInterstitial(6);
    std::string error;
    long long at = Time::frameCount;
    ASSERT_TRUE(AdService::Complete(error)) << error;
    EXPECT_TRUE(shown.empty()) << "not inside Complete";
    EXPECT_FALSE(AdService::screen().interstitial) << "the card is down at once";
    world.RunFrames(1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].frame, at + 1);
    EXPECT_TRUE(shown[0].beforeUpdates);
    EXPECT_EQ(shown[0].placement, 6);

    // A second Initialize neither restarts nor notifies again.
    AdService::Initialize(true);
    world.RunSeconds(2);
    EXPECT_EQ(inits.size(), 1u);
    EXPECT_TRUE(AdService::consent()) << "the flag of the last call";
}

TEST_F(AdsTest, ARewardedVideoPaysOnlyWhenWatchedToTheEnd) {
    Listen();
    AdSettings s;
    s.videoSeconds = 5;
    AdService::Configure(s);
    std::string error;

    // Watched to the end: the countdown runs down and the card goes away by itself.
    LoadVideo(13);
    AdService::ShowRewardedVideo(13);
    AdScreen on = AdService::screen();
    EXPECT_TRUE(on.video);
    EXPECT_EQ(on.placement, 13);
    EXPECT_NEAR(on.videoLeft, 5, 1e-9);
    world.RunSeconds(3);
    EXPECT_NEAR(AdService::screen().videoLeft, 2, 1e-6);
    world.RunSeconds(1.95);
    EXPECT_TRUE(completed.empty());
    EXPECT_TRUE(AdService::screen().video);
    world.RunSeconds(0.1);
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0].placement, 13);
    EXPECT_TRUE(completed[0].beforeUpdates);
    EXPECT_FALSE(AdService::screen().video);

    // Skipped halfway, or closed early: nothing, ever.
    for (bool closeEarly : {false, true}) {
        LoadVideo(13);
        AdService::ShowRewardedVideo(13);
        world.RunSeconds(2.5);
        ASSERT_TRUE(AdService::Skip(error)) << error;
        EXPECT_FALSE(AdService::screen().video);
        world.RunSeconds(closeEarly ? 1 : 10);
        EXPECT_EQ(completed.size(), 1u) << "skip grants nothing";
        EXPECT_TRUE(shown.empty()) << "a video is not an interstitial";
    }

    // Complete finishes it as if watched: paid once, on the next frame.
    LoadVideo(9);
    AdService::ShowRewardedVideo(9);
    ASSERT_TRUE(AdService::Complete(error)) << error;
    EXPECT_EQ(completed.size(), 1u);
    world.RunFrames(1);
    ASSERT_EQ(completed.size(), 2u);
    EXPECT_EQ(completed[1].placement, 9);
    world.RunSeconds(6);
    EXPECT_EQ(completed.size(), 2u) << "the old countdown does not pay again";

    // With nothing on screen both steps fail with a message.
    error.clear();
    EXPECT_FALSE(AdService::Complete(error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(AdService::Skip(error));
    EXPECT_FALSE(error.empty());
}

TEST_F(AdsTest, ShowingUsesTheLoadedAdUpAndShowingNothingReadyDoesNothing) {
    Listen();
    std::string error;
    // Nothing loaded: no card, no notification, one line in the log.
    AdService::ShowInterstitial(4);
    AdService::ShowRewardedVideo(13);
    EXPECT_FALSE(AdService::screen().interstitial);
    EXPECT_FALSE(AdService::screen().video);
    EXPECT_TRUE(Logged("no interstitial ready for placement 4"));
    EXPECT_TRUE(Logged("no rewarded video ready for placement 13"));
    // Loaded for another placement is not loaded for this one; still loading is not ready.
    LoadInterstitial(5);
    AdService::LoadInterstitial(4);
    AdService::ShowInterstitial(4);
    EXPECT_FALSE(AdService::screen().interstitial) << "placement 4 is still loading";

    AdService::ShowInterstitial(5);
    EXPECT_TRUE(AdService::screen().interstitial);
    EXPECT_EQ(AdService::screen().placement, 5);
    EXPECT_FALSE(AdService::IsInterstitialReady(5)) << "showing used it up";
    // A second show while the card is up changes nothing (and keeps placement 4's ad).
    world.RunSeconds(1);
    ASSERT_TRUE(AdService::IsInterstitialReady(4));
    AdService::ShowInterstitial(4);
    EXPECT_EQ(AdService::screen().placement, 5);
    EXPECT_TRUE(AdService::IsInterstitialReady(4));
    ASSERT_TRUE(AdService::Skip(error));
    world.RunFrames(1);
    ASSERT_EQ(shown.size(), 1u) << "a skipped interstitial was still shown";
    EXPECT_EQ(shown[0].placement, 5);
    AdService::ShowInterstitial(5);
    EXPECT_FALSE(AdService::screen().interstitial) << "used up until the game loads again";

    LoadVideo(13);
    AdService::ShowRewardedVideo(13);
    EXPECT_FALSE(AdService::IsRewardedVideoAvailable(13));
    ASSERT_TRUE(AdService::Complete(error));
    AdService::ShowRewardedVideo(13);
    EXPECT_FALSE(AdService::screen().video);
    world.RunFrames(2);
    EXPECT_EQ(completed.size(), 1u);
}

TEST_F(AdsTest, SettingsMakePlacementsEmptyAndCallsFail) {
    // Each failure switch: which calls throw AdError; every other call goes through.
    enum Call { Init, LoadI, LoadV, ShowI, ShowV, Banner, Native, kCalls };
    const struct {
        const char* name;
        bool failInit, failLoad, failShow;
        std::vector<Call> throwing;
    } cases[] = {
        {"none", false, false, false, {}},
        {"failInit", true, false, false, {Init}},
        {"failLoad", false, true, false, {LoadI, LoadV}},
        {"failShow", false, false, true, {ShowI, ShowV, Banner, Native}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AdService::Reset();
        // Ads already loaded under normal settings, so the show calls have something to show.
        LoadVideo(13);
        LoadInterstitial(4);
        AdSettings s;
        s.failInit = c.failInit;
        s.failLoad = c.failLoad;
        s.failShow = c.failShow;
        AdService::Configure(s);
        GameObject* panel = GameObject::Create("Panel");
        BannerView view = BannerView::Make();
        const std::function<void()> calls[kCalls] = {
            [] { AdService::Initialize(true); },        [] { AdService::LoadInterstitial(1); },
            [] { AdService::LoadRewardedVideo(1); },    [] { AdService::ShowInterstitial(4); },
            [] { AdService::ShowRewardedVideo(13); },   [&] { AdService::ShowBanner(view, 13); },
            [&] { AdService::ShowNativeAd(panel, 6); },
        };
        for (int k = 0; k < kCalls; ++k) {
            bool expectThrow = std::find(c.throwing.begin(), c.throwing.end(), k) != c.throwing.end();
            if (expectThrow)
                EXPECT_THROW(calls[k](), AdError) << "call " << k;
            else
                EXPECT_NO_THROW(calls[k]()) << "call " << k;
            std::string e;
            AdService::Skip(e);
        }
        world.RunSeconds(1);
        EXPECT_EQ(AdService::initialized(), !c.failInit);
        EXPECT_EQ(AdService::IsInterstitialReady(1), !c.failLoad);
        EXPECT_EQ(AdService::IsRewardedVideoAvailable(13), c.failShow) << "a failed show keeps its ad";
        // A service that failed to start has no banner to show either.
        EXPECT_EQ(AdService::screen().banners.size(), c.failShow || c.failInit ? 0u : 1u);
        EXPECT_EQ(AdService::screen().native, !c.failShow);
    }

    // No fill: those placements never get an ad (nor a banner); others do.
    AdService::Reset();
    AdSettings s;
    s.noFill = {13, 5};
    AdService::Configure(s);
    AdService::LoadRewardedVideo(13);
    AdService::LoadInterstitial(5);
    AdService::LoadInterstitial(4);
    BannerView a = BannerView::Make(), b = BannerView::Make(BannerView::Size::Large);
    AdService::ShowBanner(a, 13);
    AdService::ShowBanner(b, 4);
    world.RunSeconds(5);
    EXPECT_FALSE(AdService::IsRewardedVideoAvailable(13));
    EXPECT_FALSE(AdService::IsInterstitialReady(5));
    EXPECT_TRUE(AdService::IsInterstitialReady(4));
    EXPECT_EQ(AdService::screen().banners, std::vector<int>{b.id});
    AdService::ShowRewardedVideo(13);
    EXPECT_FALSE(AdService::screen().video);
}

TEST_F(AdsTest, BannersAreShownAndHiddenPerView) {
    BannerView small = BannerView::Make(BannerView::Size::Small, BannerView::Position::Top);
    BannerView big = BannerView::Make(BannerView::Size::Large, BannerView::Position::Top);
    BannerView bottom = BannerView::Make(BannerView::Size::Small, BannerView::Position::Bottom);
    EXPECT_NE(small.id, 0);
    EXPECT_NE(small.id, big.id);
    EXPECT_NE(big.id, bottom.id);
    EXPECT_TRUE(AdService::screen().banners.empty());

    AdService::ShowBanner(small, 13);
    AdService::ShowBanner(big, 5);
    AdService::ShowBanner(small, 1);  // replaces what the slot showed
    EXPECT_EQ(AdService::screen().banners, (std::vector<int>{small.id, big.id}));
    AdService::HideBanner(bottom);  // shows nothing: nothing happens
    AdService::HideBanner(small);
    EXPECT_EQ(AdService::screen().banners, std::vector<int>{big.id});
    AdService::HideBanner(small);
    AdService::ShowBanner(bottom, 13);
    EXPECT_EQ(AdService::screen().banners, (std::vector<int>{big.id, bottom.id}));
    // A copy of a view is the same slot; a view the service never made is refused.
    BannerView copy = big;
    AdService::HideBanner(copy);
    EXPECT_EQ(AdService::screen().banners, std::vector<int>{bottom.id});
    EXPECT_THROW(AdService::ShowBanner(BannerView{}, 13), AdError);
    // Banners stay up while a card is on screen and after it.
    LoadInterstitial(4);
    AdService::ShowInterstitial(4);
    std::string e;
    AdService::Complete(e);
    world.RunFrames(2);
    EXPECT_EQ(AdService::screen().banners, std::vector<int>{bottom.id});
}

// A service whose start failed shows no banner, as a live one would have none to show, until a
// later start succeeds.
TEST_F(AdsTest, AFailedStartShowsNoBannerUntilAStartSucceeds) {
    BannerView view = BannerView::Make();
    AdSettings failing;
    failing.failInit = true;
    AdService::Configure(failing);
    EXPECT_THROW(AdService::Initialize(true), AdError);
    AdService::ShowBanner(view, 13);
    EXPECT_TRUE(AdService::screen().banners.empty());
    AdService::Configure(AdSettings{});
    AdService::Initialize(true);
    AdService::ShowBanner(view, 13);
    EXPECT_EQ(AdService::screen().banners, std::vector<int>{view.id});
}

TEST_F(AdsTest, NativeAdsGoWithTheirPanelAndLinksComeFromTheSettings) {
    GameObject* panel = GameObject::Create("Panel");
    AdService::ShowNativeAd(panel, 6);
    EXPECT_TRUE(AdService::screen().native);
    AdService::HideNativeAd();
    EXPECT_FALSE(AdService::screen().native);
    AdService::ShowNativeAd(panel, 6);
    world.Destroy(panel);
    world.RunFrames(1);
    EXPECT_FALSE(AdService::screen().native) << "its panel is gone";
    EXPECT_THROW(AdService::ShowNativeAd(nullptr, 6), AdError);
    EXPECT_THROW(AdService::DestroyIconAd(nullptr), AdError);
    EXPECT_NO_THROW(AdService::DestroyIconAd(GameObject::Create("Icon")));

    EXPECT_EQ(AdService::RateUsLink(), AdSettings{}.rateUsLink);
    AdSettings s;
    s.rateUsLink = "https://example.org/rate?id=7";
    s.moreGamesLink = "http://example.org/more";
    AdService::Configure(s);
    EXPECT_EQ(AdService::RateUsLink(), "https://example.org/rate?id=7");
    EXPECT_EQ(AdService::MoreGamesLink(), "http://example.org/more");
}

TEST_F(AdsTest, ResetForgetsEverythingAndDropsWhatWasOnItsWay) {
    Listen();
    AdSettings s;
    s.videoSeconds = 1;
    s.noFill = {4};
    AdService::Configure(s);
    AdService::Initialize(true);
    world.RunSeconds(1);
    LoadVideo(13);
    AdService::ShowRewardedVideo(13);
    AdService::ShowBanner(BannerView::Make(), 13);
    AdService::LoadInterstitial(8);
    world.RunSeconds(0.5);
    std::string e;
    AdService::Complete(e);  // its notification is queued for the next frame
    AdService::Reset();
    world.RunSeconds(3);
    EXPECT_EQ(inits.size(), 1u);
    EXPECT_TRUE(completed.empty()) << "subscriptions and queued notifications are gone";
    EXPECT_FALSE(AdService::initialized());
    EXPECT_FALSE(AdService::consent());
    EXPECT_FALSE(AdService::IsInterstitialReady(8)) << "the load in flight is forgotten";
    AdScreen a = AdService::screen();
    EXPECT_FALSE(a.video || a.interstitial || a.native);
    EXPECT_TRUE(a.banners.empty());
    EXPECT_TRUE(AdService::settings().noFill.empty());
    EXPECT_EQ(AdService::settings().videoSeconds, AdSettings{}.videoSeconds);
    EXPECT_EQ(BannerView::Make().id, 1) << "ids start over, as in a new process";
    // And it works again from scratch.
    AdService::Initialize(true);
    world.RunSeconds(1);
    EXPECT_TRUE(AdService::initialized());
}

TEST_F(AdsTest, TheFirstHostKeepsItsObjectAcrossLoadsAndALaterOneRemovesItsOwn) {
    // The start-up scene's ad object, as scene data builds it, with a child and a neighbour.
    const rr::json scene = rr::json::parse(R"({"name": "Startup", "objects": [
        {"name": "Ads", "components": [{"type": "AdServiceHost"}], "children": [{"name": "Keep"}]},
        {"name": "Gate"}]})");
    std::vector<std::string> errors;
    ASSERT_TRUE(rr::LoadSceneJson(scene, "startup.json", errors)) << (errors.empty() ? "" : errors.front());
    GameObject* first = GameObject::Find("Ads");
    ASSERT_TRUE(first);
    Ref<GameObject> keep = GameObject::Find("Keep"), gate = GameObject::Find("Gate");
    EXPECT_EQ(AdServiceHost::instance.get(), first->GetComponent<AdServiceHost>());
    EXPECT_EQ(first->sceneId(), 0) << "kept across loads";
    EXPECT_EQ(keep->sceneId(), 0) << "with its children";

    // A scene load replaces everything else; the start-up scene coming back brings a second host.
    world.UnloadCurrentScene();
    EXPECT_FALSE(gate);
    ASSERT_TRUE(keep);
    ASSERT_TRUE(rr::LoadSceneJson(scene, "startup.json", errors)) << (errors.empty() ? "" : errors.front());
    std::vector<AdServiceHost*> hosts = FindObjectsOfType<AdServiceHost>();
    ASSERT_EQ(hosts.size(), 2u);
    Ref<GameObject> second = hosts[0]->gameObject() == first ? hosts[1]->gameObject() : hosts[0]->gameObject();
    EXPECT_NE(second->sceneId(), 0) << "the copy is not kept";
    world.RunFrames(1);
    EXPECT_FALSE(second) << "the second host removed its own object";
    ASSERT_EQ(FindObjectsOfType<AdServiceHost>().size(), 1u);
    EXPECT_EQ(AdServiceHost::instance.get(), first->GetComponent<AdServiceHost>());
    EXPECT_TRUE(keep);
    EXPECT_EQ(FindObjectsOfType<AdServiceHost>(true).size(), 1u);

    // Once the first is gone, the next host is the one.
    world.DestroyImmediate(first);
    EXPECT_FALSE(AdServiceHost::instance);
    ASSERT_TRUE(rr::LoadSceneJson(scene, "startup.json", errors));
    world.RunFrames(1);
    ASSERT_EQ(FindObjectsOfType<AdServiceHost>().size(), 1u);
    EXPECT_TRUE(AdServiceHost::instance);
    EXPECT_EQ(AdServiceHost::instance->gameObject()->sceneId(), 0);
}

// ---------------------------------------------------------------- the settings file

class AdSettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("rr_ads_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Write(const std::string& text) {
        fs::path p = dir / "ads.json";
        std::ofstream(p) << text;
        return p.string();
    }
    fs::path dir;
};

TEST_F(AdSettingsFileTest, ReadsEveryKey) {
    std::string path = Write(R"({"initDelay": 1.5, "loadDelay": 0, "closeDelay": 3, "videoSeconds": 7.25,
        "noFill": [13, 5], "failInit": true, "failLoad": false, "failShow": true,
        "rateUsLink": "https://example.org/r", "moreGamesLink": "http://example.org/m"})");
    AdSettings s;
    std::string error;
    ASSERT_TRUE(AdSettings::Load(path, s, error)) << error;
    EXPECT_EQ(s.initDelay, 1.5);
    EXPECT_EQ(s.loadDelay, 0);
    EXPECT_EQ(s.closeDelay, 3);
    EXPECT_EQ(s.videoSeconds, 7.25);
    EXPECT_EQ(s.noFill, (std::vector<int>{13, 5}));
    EXPECT_TRUE(s.failInit);
    EXPECT_FALSE(s.failLoad);
    EXPECT_TRUE(s.failShow);
    EXPECT_EQ(s.rateUsLink, "https://example.org/r");
    EXPECT_EQ(s.moreGamesLink, "http://example.org/m");

    // Keys left out keep their defaults.
    AdSettings partial;
    ASSERT_TRUE(AdSettings::Load(Write(R"({"failLoad": true})"), partial, error)) << error;
    EXPECT_TRUE(partial.failLoad);
    EXPECT_EQ(partial.initDelay, AdSettings{}.initDelay);
    EXPECT_EQ(partial.rateUsLink, AdSettings{}.rateUsLink);
}

TEST_F(AdSettingsFileTest, ErrorsNameTheFileAndTheKey) {
    const struct {
        const char* text;
        const char* names;  // what the message must name besides the file
    } cases[] = {
        {R"({"initDelay": "soon"})", "'initDelay'"},
        {R"({"videoSeconds": -1})", "'videoSeconds'"},
        {R"({"closeDelay": true})", "'closeDelay'"},
        {R"({"noFill": 13})", "'noFill'"},
        {R"({"noFill": [13, "Gameplay"]})", "'noFill'"},
        {R"({"noFill": [1.5]})", "'noFill'"},
        {R"({"failShow": 1})", "'failShow'"},
        {R"({"rateUsLink": "ftp://example.org/r"})", "'rateUsLink'"},
        {R"j({"moreGamesLink": "javascript:alert(1)"})j", "'moreGamesLink'"},
        {R"({"moreGamesLink": 7})", "'moreGamesLink'"},
        {R"({"loadDelay": 0.5, "fillRate": 0.9})", "'fillRate'"},
        {R"([1, 2])", "object"},
        {R"({"initDelay": 0.5,)", "JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string path = Write(c.text);
        AdSettings s;
        s.initDelay = 9;
        std::string error;
        EXPECT_FALSE(AdSettings::Load(path, s, error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.names), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
        EXPECT_EQ(s.initDelay, 9) << "a bad file changes nothing";
    }
    std::string error;
    AdSettings s;
    EXPECT_FALSE(AdSettings::Load((dir / "missing.json").string(), s, error));
    EXPECT_NE(error.find("missing.json"), std::string::npos);
}
}  // namespace
