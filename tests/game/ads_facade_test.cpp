// The ad service facade against the real ad service: the slot table, interstitials by index,
// banners, rewarded videos, the error guard under every injected failure and without a service,
// start-up, pre-loads and re-loads, the links, the first facade winning, the player's consent and
// the retry of a failed initialisation.
#include <climits>
#include <functional>
#include <set>

#include "ads_fixture.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/prefs/player_prefs.h"

namespace adstest {
namespace {
constexpr int kUntouched = 77;  // a placement no slot converts to

TEST_F(AdsTest, SlotTableConvertsNineIndexesAndLeavesTheRestAlone) {
    Pelk_Ads* ads = StartAds({{"Convertedplaceholder", kUntouched}});
    ASSERT_NE(ads, nullptr);
    // Indexes 0 to 8 lead to nine different placements, so a mixed-up pair is noticed: index 4
    // gives 6 and index 6 gives 4. The other rows take the nearest values outside the range, a
    // further negative one and the two ends of int.
    const struct {
        int index, placement;
    } cases[] = {{0, 13},
                 {1, 1},
                 {2, 14},
                 {3, 8},
                 {4, 6},
                 {5, 5},
                 {6, 4},
                 {7, 9},
                 {8, 12},
                 {-1, kUntouched},
                 {9, kUntouched},
                 {INT_MIN, kUntouched},
                 {INT_MAX, kUntouched},
                 {-9, kUntouched}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // Set back before each call, since otherwise an outside index would keep the previous
        // row's result and the comparison would fail for the wrong reason.
        ads->Convertedplaceholder = kUntouched;
        ads->ConvertSceneIndextoPlaceholder(c.index);
        EXPECT_EQ(ads->Convertedplaceholder, c.placement);
    }
}

TEST_F(AdsTest, InterstitialOutsideTheTableReusesTheLastPlacement) {
    // Before any conversion the configured initial placement goes out: 0 when none is configured.
    for (int configured : {0, 4}) {
        SCOPED_TRACE(configured);
        // Each configured value needs a facade that has not converted anything yet, so the loop
        // starts a new run instead of reusing the last one.
        NewRun();
        // For 0 the key is left out of the scene data, which tests the field's own default rather
        // than a stored 0.
        json facade = configured ? json{{"Convertedplaceholder", configured}} : json::object();
        Pelk_Ads* ads = StartAds(facade);
        // The start-up pre-loads cover interstitials at 5 and 13 only, so the placement under test
        // has to be loaded here or there would be nothing to show.
        LoadInterstitial(configured);
        ads->ShowInterstitial(9);
        EXPECT_TRUE(AdService::screen().interstitial);
        EXPECT_EQ(AdService::screen().placement, configured);
        CompleteAd();
    }

    // After a conversion, 9 and -1 reuse it, even though that request found nothing to show.
    Pelk_Ads* ads = Pelk_Ads::Instance();
    // Index 6 converts to placement 4. That placement was shown and closed in the last round, and
    // its re-load needs 0.1 s while only one frame has passed, so nothing is ready. Running more
    // frames before this call would let the re-load finish and break the expectation below.
    ads->ShowInterstitial(6);
    EXPECT_FALSE(AdService::screen().interstitial) << "nothing loaded for OnSuccess yet";
    for (int outside : {9, -1}) {
        SCOPED_TRACE(outside);
        LoadInterstitial(4);
        ads->ShowInterstitial(outside);
        EXPECT_TRUE(AdService::screen().interstitial);
        EXPECT_EQ(AdService::screen().placement, 4);
        CompleteAd();
    }
}

TEST_F(AdsTest, SmartBannerShowsOnlyForZeroAndFiveAtTheirPlacements) {
    Pelk_Ads* ads = StartAds();
    BannerView view = BannerView::Make();
    // No fill at one placement tells which placement the banner was asked for.
    const struct {
        int index;
        std::vector<int> noFill;
        bool shown;
        // The field's value after the call. Index 3 converts to 8 although no banner is shown for
        // it. The rows for 9 and -1 expect the 1 left by the row before them, so the order of the
        // rows matters.
        int converted;
    } cases[] = {{0, {}, true, 13},  {0, {13}, false, 13}, {0, {5}, true, 13}, {5, {}, true, 5},  {5, {5}, false, 5},
                 {5, {13}, true, 5}, {3, {}, false, 8},    {1, {}, false, 1},  {9, {}, false, 1}, {-1, {}, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // The placements without fill are set in two steps: first none, so the view can get its
        // earlier banner, then the row's own list for the call under test.
        AdSettings s = QuickSettings();
        AdService::Configure(s);
        AdService::ShowBanner(view, 8);  // whatever the view showed before
        // The view has to be showing a banner already, so that a false result below means
        // ShowSmartBanner took it down and not that it was never up.
        ASSERT_TRUE(BannerShown(view));
        s.noFill = c.noFill;
        AdService::Configure(s);
        ads->ShowSmartBanner(c.index, view);
        EXPECT_EQ(BannerShown(view), c.shown);
        EXPECT_EQ(ads->Convertedplaceholder, c.converted);
    }
}

TEST_F(AdsTest, RewardedVideosAlwaysUseLoadingSceneOne) {
    Pelk_Ads* ads = StartAds({{"Convertedplaceholder", kUntouched}});
    EXPECT_TRUE(ads->IsRewardedVideoAvailable(0)) << "pre-loaded at LoadingScene1";
    // Asking for availability does convert the index, 5 to placement 5, and leaves the result in
    // the field. Showing and loading a video do not.
    EXPECT_FALSE(ads->IsRewardedVideoAvailable(5)) << "asks at OnFailure";
    EXPECT_EQ(ads->Convertedplaceholder, 5);

    ads->Convertedplaceholder = kUntouched;
    // Index 7 would convert to placement 9, so a 13 on screen can only come from the fixed
    // placement.
    ads->ShowRewardedVideo(7);
    EXPECT_TRUE(AdService::screen().video);
    EXPECT_EQ(AdService::screen().placement, 13);
    EXPECT_EQ(ads->Convertedplaceholder, kUntouched) << "the index is not converted";
    std::string err;
    ASSERT_TRUE(AdService::Skip(err));

    ads->LoadRewardedVideo(5);
    Seconds(0.3);
    // The facade takes slot indexes but the service takes placements, so these three calls ask
    // about 13, the placement that index 5 would give, and one unrelated placement.
    EXPECT_TRUE(AdService::IsRewardedVideoAvailable(13));
    EXPECT_FALSE(AdService::IsRewardedVideoAvailable(5));
    EXPECT_FALSE(AdService::IsRewardedVideoAvailable(9));
}

TEST_F(AdsTest, EveryOperationLogsServiceErrorsAndTheGameGoesOn) {
    Pelk_Ads* ads = StartAds();
    LoadObjects({Obj("Panel")});
    GameObject* panel = Find("/Panel");
    BannerView view = BannerView::Make();
    using Op = std::function<void()>;
    const struct {
        const char* name;
        const char* line;  // the operation's own line, written before the error
        // A pointer to the settings flag that makes this operation fail, so one loop can switch on
        // a different failure for each row.
        bool AdSettings::*failure;
        // The operations capture the facade, panel and view by reference, which works because they
        // run only inside this test body.
        Op op;
    } cases[] = {
        {"ShowSmartBanner 0", nullptr, &AdSettings::failShow, [&] { ads->ShowSmartBanner(0, view); }},
        {"ShowSmartBanner 5", nullptr, &AdSettings::failShow, [&] { ads->ShowSmartBanner(5, view); }},
        {"ShowInterstitial", "[info] ShowInterstitial", &AdSettings::failShow, [&] { ads->ShowInterstitial(1); }},
        {"ShowRewardedVideo", "[info] ShowRewardedVideo", &AdSettings::failShow, [&] { ads->ShowRewardedVideo(0); }},
        {"ShowNativeAd", "[info] ShowNativeAd", &AdSettings::failShow, [&] { ads->ShowNativeAd(panel, 1); }},
        {"LoadRewardedVideo", "[info] LoadRewardedVideo", &AdSettings::failLoad, [&] { ads->LoadRewardedVideo(0); }},
        {"initializeAds", nullptr, &AdSettings::failInit, [&] { ads->initializeAds(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh settings for each row leave exactly one failure switched on at a time.
        AdSettings s = QuickSettings();
        s.*c.failure = true;
        AdService::Configure(s);
        const size_t from = Debug::Lines().size();
        const int errors = ErrorCount();
        EXPECT_NO_THROW(c.op());
        // Exactly one more: a failure logged twice on its way through the facade would fail here
        // as well as one not logged at all.
        EXPECT_EQ(ErrorCount(), errors + 1);
        const auto lines = LinesSince(from);
        ASSERT_FALSE(lines.empty());
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The text after the prefix is left open, since it differs between failures.
        EXPECT_EQ(lines.back().rfind("[error] ad service: ", 0), 0u) << lines.back();
        if (c.line) {
            // Together with the check on the last line this fixes the order: the operation
            // announces itself, then the error follows.
            EXPECT_EQ(lines.front(), c.line);
        }
        EXPECT_NO_THROW(Frames(2));
    }
    // An error the service raises for a bad argument is swallowed the same way.
    AdService::Configure(QuickSettings());
    const int errors = ErrorCount();
    EXPECT_NO_THROW(ads->HideAdIcon(nullptr, 0));
    EXPECT_EQ(ErrorCount(), errors + 1);

    // Once the failures are gone the same facade serves again.
    ads->ShowRewardedVideo(0);
    // There is no wait for a load before this call, so a video must still be ready after the
    // failed attempt to show one.
    EXPECT_TRUE(AdService::screen().video);
}

TEST_F(AdsTest, WithoutAServiceEveryRequestIsAnErrorAndNothingReachesIt) {
    // The facade alone, no service host beside it.
    LoadObjects({Obj("Ads", {{"components", {Comp("Pelk_Ads")}}}), Obj("Panel")});
    // The facade starts in this frame and tries to initialise the service, which writes the first
    // of the missing-service errors counted below.
    Frames(1);
    EXPECT_FALSE(Debug::HasLine("[info] ads: initialising (consent not given)"));
    Pelk_Ads* ads = Pelk_Ads::Instance();
    ASSERT_NE(ads, nullptr);
    GameObject* panel = Find("/Panel");
    BannerView view = BannerView::Make();
    // One entry for each facade request that needs the service. The number 11 below is the length
    // of this list and has to grow with it.
    const std::function<void()> ops[] = {[&] { ads->ShowSmartBanner(0, view); },
                                         [&] { ads->HideBanner(view); },
                                         [&] { ads->ShowInterstitial(1); },
                                         [&] { ads->ShowRewardedVideo(0); },
                                         [&] { ads->LoadRewardedVideo(0); },
                                         [&] { ads->ShowNativeAd(panel, 1); },
                                         [&] { ads->HideNativeAd(1); },
                                         [&] { ads->ShowAdIcon(panel, 1); },
                                         [&] { ads->HideAdIcon(panel, 1); },
                                         [&] { ads->RateUs(); },
                                         [&] { ads->MoreApps(); }};
    const std::string missing = "[error] ad service: there is no ad service (no AdServiceHost in the run)";
    // Taken before the requests run, so the start-up error is not mistaken for one of theirs.
    const int before = Count(missing);
    EXPECT_EQ(before, 1) << "the start-up initialisation";
    for (auto& op : ops) EXPECT_NO_THROW(op());
    EXPECT_EQ(Count(missing), before + 11);
    EXPECT_FALSE(BannerShown(view));
    EXPECT_FALSE(AdService::screen().native);
    // -1 means the line was never written: without a service RateUs must not open the link.
    EXPECT_EQ(IndexOf("[info] OpenURL (headless): " + AdService::RateUsLink()), -1);
}

TEST_F(AdsTest, InitialisedServicePreloadsTheFirstAds) {
    LoadObjects({AdsObject()});
    // One frame is enough to ask for the initialisation but not to finish it, as the quick
    // settings delay it by 0.1 s. That is why nothing is ready yet.
    Frames(1);
    EXPECT_TRUE(Debug::HasLine("[info] Ads: initialising the ad service"));
    EXPECT_FALSE(Debug::HasLine("[error] Yes Its Initialized"));
    EXPECT_FALSE(AdService::IsInterstitialReady(5));
    // Covers 0.1 s for the initialisation and 0.1 s for the loads that follow it, with room to
    // spare.
    Seconds(0.5);
    EXPECT_TRUE(AdService::initialized());
    // This line reports success but is written at error level, so ErrorCount includes it. The
    // failed pre-load test below depends on that.
    EXPECT_EQ(Count("[error] Yes Its Initialized"), 1);
    EXPECT_TRUE(AdService::IsInterstitialReady(5));
    EXPECT_TRUE(AdService::IsInterstitialReady(13));
    EXPECT_TRUE(AdService::IsRewardedVideoAvailable(13));
    // The slot table's other placements. With 5 and 13 they make up all nine, so a pre-load at the
    // wrong slot is caught.
    for (int other : {1, 4, 6, 8, 9, 12, 14}) {
        EXPECT_FALSE(AdService::IsInterstitialReady(other)) << other;
        EXPECT_FALSE(AdService::IsRewardedVideoAvailable(other)) << other;
    }
}

TEST_F(AdsTest, PreloadsThatFailAreLoggedEachAndTheRunGoesOn) {
    AdSettings s = QuickSettings();
    s.failLoad = true;
    AdService::Configure(s);
    // The object is loaded directly because StartAds would spend its full 600 frames waiting for a
    // video that cannot load here.
    LoadObjects({AdsObject()});
    EXPECT_NO_THROW(Seconds(0.5));
    EXPECT_EQ(Count("[error] Yes Its Initialized"), 1);
    // One line for the initialisation plus failed loads of the interstitials at 5 and 13 and the
    // video at 13: 1 + 3 = 4.
    EXPECT_EQ(ErrorCount(), 4) << "the line and one error for each of the three loads";
}

TEST_F(AdsTest, ShownInterstitialIsLoadedAgainOnlyForTablePlacements) {
    StartAds();
    const struct {
        int placement;
        // True for the nine placements the slot table can give. 0, 2 and 3 are not among them, so
        // nothing loads them again.
        bool reloaded;
    } cases[] = {{1, true},  {4, true},  {5, true},  {6, true},  {8, true},  {9, true},
                 {12, true}, {13, true}, {14, true}, {2, false}, {3, false}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.placement);
        LoadInterstitial(c.placement);
        // The service is called directly, so the facade's only part in the re-load is its answer
        // to the shown notification.
        AdService::ShowInterstitial(c.placement);
        ASSERT_TRUE(AdService::screen().interstitial);
        EXPECT_FALSE(AdService::IsInterstitialReady(c.placement)) << "showing used it up";
        const int shown = Count("[error] Yes Its Interstitial Shown");
        CompleteAd();
        EXPECT_EQ(Count("[error] Yes Its Interstitial Shown"), shown + 1);
        // Three times the load delay. A placement still not ready after this was not loaded again,
        // rather than being a little late.
        Seconds(0.3);
        EXPECT_EQ(AdService::IsInterstitialReady(c.placement), c.reloaded);
    }
}

TEST_F(AdsTest, RateUsOpensTheLinkFirstAndMoreAppsWritesItsLineFirst) {
    AdSettings s = QuickSettings();
    s.rateUsLink = "https://railrun.example/rate-this";
    s.moreGamesLink = "https://railrun.example/more-of-them";
    AdService::Configure(s);
    Pelk_Ads* ads = StartAds();
    const std::string rateLink = "[info] OpenURL (headless): " + s.rateUsLink;
    const std::string moreLink = "[info] OpenURL (headless): " + s.moreGamesLink;

    // The second press shows that opening a link once does not use it up.
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        size_t from = Debug::Lines().size();
        ads->RateUs();
        // Whole lists are compared, so the order counts and any extra line fails the test.
        EXPECT_EQ(LinesSince(from), (std::vector<std::string>{rateLink, "[info] RateUs"}));
        from = Debug::Lines().size();
        ads->MoreApps();
        EXPECT_EQ(LinesSince(from), (std::vector<std::string>{"[info] MoreApps", moreLink}));
    }
    EXPECT_EQ(Count("[info] RateUs"), 2);
    EXPECT_EQ(Count(moreLink), 2);
}

TEST_F(AdsTest, FirstFacadeWinsAndALaterOneRemovesItsObjectWithoutStarting) {
    LoadObjects({AdsObject()});
    Frames(1);
    Pelk_Ads* first = Pelk_Ads::Instance();
    ASSERT_NE(first, nullptr);
    // The start-up scene comes round again, its facade on an object of its own.
    LoadObjects({Obj("Ads2", {{"components", {Comp("Pelk_Ads")}}})});
    // The object is about to be destroyed. A handle can still be resolved then and gives null,
    // where a kept pointer would dangle.
    const Handle second = Find("/Ads2")->handle();
    // The static is read directly because Instance() can search the scene and register what it
    // finds, which would hide a missing registration.
    EXPECT_EQ(Pelk_Ads::_instance.get(), first) << "the later facade does not register";
    Frames(1);
    EXPECT_FALSE(Object::Resolve(second)) << "removed at the end of its first frame";
    EXPECT_EQ(Pelk_Ads::_instance.get(), first);
    EXPECT_EQ(Pelk_Ads::Instance(), first);
    // Still one: the later facade was removed without asking the service to start a second time.
    EXPECT_EQ(Count("[info] Ads: initialising the ad service"), 1);
    EXPECT_FALSE(Debug::HasLine("[info] ads: Initialize called again; ignored"));

    // The registered facade gone, the accessor searches and finds none.
    world.DestroyImmediate(Find("/Ads"));
    EXPECT_EQ(Pelk_Ads::Instance(), nullptr);
}

TEST_F(AdsTest, AccessorFindsAnUnregisteredFacadeInTheScene) {
    LoadObjects({AdsObject()});
    Pelk_Ads* placed = Get<Pelk_Ads>("/Ads");
    // Clears the registration while the facade stays in the scene, which leaves the accessor's
    // search as the only way to find it.
    Pelk_Ads::_instance = nullptr;
    EXPECT_EQ(Pelk_Ads::Instance(), placed);
    // The search also stores what it found.
    EXPECT_EQ(Pelk_Ads::_instance.get(), placed);
}

TEST_F(AdsTest, ServiceIsGivenThePlayersStoredAnswerNotTheScenesFlag) {
    const struct {
        int stored;  // -1: nothing stored
        // The scene's flag contradicts the expected consent in every row but the fourth, so
        // passing the flag on instead of the stored answer would fail.
        bool userConsent;
        bool consent;
    } cases[] = {{-1, true, false}, {0, true, false}, {1, false, true}, {1, true, true}, {2, true, false}};
    // Only a stored 1 counts as consent. Nothing stored, 0 and 2 all count as a refusal.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        NewRun();
        // Written before StartAds, because the answer is handed to the service when it starts.
        if (c.stored >= 0) PlayerPrefs::SetInt("policy", c.stored);
        StartAds({{"userConsent", c.userConsent}});
        EXPECT_EQ(AdService::consent(), c.consent);
    }
}

TEST_F(AdsTest, FailedInitialisationIsRetriedByARequestAfterThirtyRealSeconds) {
    AdSettings s = QuickSettings();
    s.failInit = true;
    AdService::Configure(s);
    // StartAds is not used here because it expects the initialisation to succeed.
    LoadObjects({AdsObject()});
    Frames(1);
    const std::string failed = "[error] ad service: initialisation failed";
    const std::string retry = "[info] Ads: initialising the ad service again";
    EXPECT_EQ(Count(failed), 1);
    Pelk_Ads* ads = Pelk_Ads::Instance();
    // The waits below are measured from here in unscaled time, the real time that the half minute
    // is counted in.
    const double firstAttempt = Time::unscaledTime;

    // Requests within the half minute do not try again, however many there are.
    for (double at : {1.0, 10.0, 29.5}) {
        // The wait is worked out from the clock each time, so small overshoots do not add up and
        // the last request stays at about 29.5 s, inside the half minute.
        world.RunSeconds(firstAttempt + at - Time::unscaledTime, 0.1);
        ads->ShowInterstitial(1);
        ads->IsRewardedVideoAvailable(0);
    }
    EXPECT_EQ(Count(failed), 1);
    EXPECT_EQ(Count(retry), 0);

    // The first request after it tries once; it fails again, so the next try waits another 30 s.
    world.RunSeconds(firstAttempt + 30.2 - Time::unscaledTime, 0.1);
    // Even hiding a banner counts as a request. The first call is past 30 s and tries again. The
    // second falls into the new half minute that this failed attempt began, so the count stays at
    // 1.
    ads->HideBanner(BannerView::Make());
    ads->HideBanner(BannerView::Make());
    EXPECT_EQ(Count(retry), 1);
    EXPECT_EQ(Count(failed), 2);
    EXPECT_FALSE(AdService::initialized());

    // With the service healthy again the next due retry starts it, and the first ads follow.
    AdService::Configure(QuickSettings());
    // 20 s after the second attempt the retry is not due yet, even though the service would now
    // start. The further 10.5 s make 30.5 s, and the same request then starts it.
    world.RunSeconds(20, 0.1);
    ads->ShowRewardedVideo(0);
    EXPECT_EQ(Count(retry), 1);
    world.RunSeconds(10.5, 0.1);
    ads->ShowRewardedVideo(0);
    EXPECT_EQ(Count(retry), 2);
    Seconds(0.5);
    EXPECT_TRUE(AdService::initialized());
    // The line is written for the one start that succeeded, not for the two that failed.
    EXPECT_EQ(Count("[error] Yes Its Initialized"), 1);
    EXPECT_TRUE(AdService::IsRewardedVideoAvailable(13));

    // A service that started is never initialised again.
    world.RunSeconds(31, 0.1);
    ads->ShowRewardedVideo(0);
    EXPECT_EQ(Count(retry), 2);
    EXPECT_FALSE(Debug::HasLine("[info] ads: Initialize called again; ignored"));
}

TEST_F(AdsTest, WorkingStartIsNeverRetried) {
    Pelk_Ads* ads = StartAds();
    // Past the half minute as well, but counted from a first attempt that succeeded.
    world.RunSeconds(35, 0.1);
    ads->ShowInterstitial(1);
    EXPECT_EQ(Count("[info] Ads: initialising the ad service again"), 0);
    EXPECT_EQ(Count("[error] Yes Its Initialized"), 1);
}
}  // namespace
}  // namespace adstest
