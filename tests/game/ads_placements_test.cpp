// The screens' placement components: ShowAds's banners, interstitial and analytics event, the panel,
// loading, kit and toggle components, and the banner points of the level and the menu.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ads_fixture.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/prefs/player_prefs.h"
#include "engine/reflect/type_info.h"
#include "engine/scene/scene_loader.h"
#include "game/ads/back_to_main_menu_ad.h"
#include "game/ads/one.h"
#include "game/ads/pelk_icon_ad.h"
#include "game/ads/pelk_loading_ad.h"
#include "game/ads/pelk_panel_ads.h"
#include "game/ads/show_ads.h"
#include "game/ads/show_smart_banner.h"
#include "game/level/game_hud_controller.h"
#include "game/menu/ui_manager.h"
#include "level_fixture.h"
#include "menu_fixture.h"
#include "platform/analytics/analytics.h"

namespace adstest {
namespace {
namespace fs = std::filesystem;

// Each test here drives one component by loading a hidden object at /Screen and then switching
// that object on and off. Screen loads nothing but this object, so a test that needs the running
// ad object calls StartAds first, and the tests about a missing one leave that out.
class PlacementTest : public AdsTest {
protected:
    // A hidden screen carrying one component, under the running ad object.
    template <class T>
    T* Screen(const std::string& type, json fields, json extra = json::object()) {
        // The screen starts hidden so that a test can fetch the component and put its views into a
        // known state before the opening code runs. "active" and "components" are written last and
        // replace whatever the caller put under those keys in extra.
        extra["active"] = false;
        extra["components"] = json::array({Comp(type, std::move(fields))});
        LoadObjects({Obj("Screen", extra)});
        return Get<T>("/Screen");
    }
    // Opening and closing are tested through the object's active state, so the component reacts
    // through its own enable and disable code instead of being called directly.
    void ShowScreen(bool on) { Find("/Screen")->SetActive(on); }
};

TEST_F(PlacementTest, ShowAdsBannerHidesBothViewsAtOnceAndShowsTheScreensOneASecondLater) {
    // Index 0 selects the small view and index 5 the large one. 3 and 6 select neither, yet their
    // routine still runs to its end.
    const struct {
        int index;
        bool small, large;
    } cases[] = {{0, true, false}, {5, false, true}, {3, false, false}, {6, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        NewRun();
        // With null as its second argument StartAds leaves ShowAds off the ad object, so the
        // screen's own component is the one under test.
        StartAds(json::object(), nullptr);
        ShowAds* screen = Screen<ShowAds>("ShowAds", {{"banner", true}, {"sceneIndex", c.index}});
        // Both views are put up beforehand, because a view that was never shown would pass the
        // checks below even if opening the screen hid nothing.
        AdService::ShowBanner(screen->bannerView, 8);
        AdService::ShowBanner(screen->bigBannerView, 8);
        ShowScreen(true);
        EXPECT_FALSE(BannerShown(screen->bannerView));
        EXPECT_FALSE(BannerShown(screen->bigBannerView));
        // The checks at 0.9 s and 1.1 s bracket the one-second wait. The COR line marks the end of
        // that wait, so it must still be missing at the first check and present once at the
        // second.
        Seconds(0.9);
        EXPECT_FALSE(BannerShown(screen->bannerView));
        EXPECT_FALSE(BannerShown(screen->bigBannerView));
        EXPECT_FALSE(Debug::HasLine("[error] COR"));
        Seconds(0.2);
        EXPECT_EQ(BannerShown(screen->bannerView), c.small);
        EXPECT_EQ(BannerShown(screen->bigBannerView), c.large);
        EXPECT_EQ(Count("[error] COR"), 1) << "written for every index";
    }
}

TEST_F(PlacementTest, ShowAdsBannerRunsOnRealTimeAndEndsWithItsScreen) {
    StartAds(json::object(), nullptr);
    ShowAds* screen = Screen<ShowAds>("ShowAds", {{"banner", true}, {"sceneIndex", 0}});
    // At scale 0 scaled time stands still, so a banner that arrives after 1.1 s can only come from
    // a wait counted in real time.
    Time::timeScale = 0;
    ShowScreen(true);
    Seconds(1.1);
    EXPECT_TRUE(BannerShown(screen->bannerView)) << "paused, the banner still comes";

    // A screen closed within its first second never shows its banner.
    ShowScreen(false);
    // This opening is cut off after 0.5 s. The check a further second later lies 1.5 s after the
    // opening, well past the moment the banner would have been due.
    ShowScreen(true);
    Seconds(0.5);
    ShowScreen(false);
    // The first opening has already written a COR line, so the count is compared with this value
    // and not with zero.
    const int cor = Count("[error] COR");
    Seconds(1);
    EXPECT_FALSE(BannerShown(screen->bannerView));
    EXPECT_EQ(Count("[error] COR"), cor);
}

TEST_F(PlacementTest, ShowAdsAsksForTheInterstitialAfterStartingTheBannerRoutine) {
    StartAds(json::object(), nullptr);
    ShowAds* screen = Screen<ShowAds>("ShowAds", {{"banner", true}, {"interstitial", true}, {"sceneIndex", 0}});
    // Remembers where the log stood before the opening, so that lines written while the ads
    // started are not mistaken for the screen's own.
    const size_t from = Debug::Lines().size();
    ShowScreen(true);
    auto lines = LinesSince(from);
    // A fatal check, because the next lines index the first three entries and would read past the
    // end of a shorter list.
    ASSERT_GE(lines.size(), 3u);
    // The two hides, one for each view, open the banner routine. Finding them ahead of
    // ShowInterstitial shows that the routine had already started when the interstitial was
    // requested.
    EXPECT_EQ(lines[0], "[info] HideBanner");
    EXPECT_EQ(lines[1], "[info] HideBanner");
    EXPECT_EQ(lines[2], "[info] ShowInterstitial");
    EXPECT_TRUE(AdService::screen().interstitial);
    EXPECT_EQ(AdService::screen().placement, 13) << "pre-loaded at start-up";
    EXPECT_FALSE(BannerShown(screen->bannerView));
    Seconds(1.1);
    EXPECT_TRUE(BannerShown(screen->bannerView));
    // The interstitial request does not wait for the banner: the routine writes COR a second
    // later, after the request is already in the log.
    EXPECT_GT(IndexOf("[error] COR", from), IndexOf("[info] ShowInterstitial", from));
}

TEST_F(PlacementTest, ShowAdsClosingClearsBothAndNewxBringsTheSmallBannerBack) {
    for (bool newx : {false, true}) {
        SCOPED_TRACE(newx);
        NewRun();
        StartAds(json::object(), nullptr);
        // The banner flag is left out and the views are put up after the opening, so what the
        // checks find is the work of closing. With newx the small view is up afterwards even at
        // index 5, which selects the large one when a banner screen opens.
        ShowAds* screen = Screen<ShowAds>("ShowAds", {{"newx", newx}, {"sceneIndex", 5}});
        ShowScreen(true);
        AdService::ShowBanner(screen->bannerView, 8);
        AdService::ShowBanner(screen->bigBannerView, 8);
        ShowScreen(false);
        EXPECT_EQ(BannerShown(screen->bannerView), newx);
        EXPECT_FALSE(BannerShown(screen->bigBannerView));
    }
}

TEST_F(PlacementTest, ShowAdsBecomesInstanceWhenCreatedNotWhenShownAgain) {
    StartAds();
    // StartAds without arguments also puts a ShowAds on the ad object at /Ads, and that one is the
    // first to become the instance.
    ShowAds* first = Get<ShowAds>("/Ads");
    EXPECT_EQ(ShowAds::instance.get(), first);
    ShowAds* screen = Screen<ShowAds>("ShowAds", json::object());
    EXPECT_EQ(ShowAds::instance.get(), first) << "a hidden screen's ShowAds is not created yet";
    ShowScreen(true);
    EXPECT_EQ(ShowAds::instance.get(), screen);
    // Shown again, the start-up one does not take over.
    Find("/Ads")->SetActive(false);
    // Switching the object off and on runs its enable code again but does not create it again, so
    // the instance stays with the component created last.
    Find("/Ads")->SetActive(true);
    EXPECT_EQ(ShowAds::instance.get(), screen);
}

TEST_F(PlacementTest, BannerViewsTakeSizeAndEdgeFromSceneDataAndTheirIdFromTheService) {
    // StartAds is not called here, so the views get their ids without a running ad object. The
    // large view's data gives only an edge, which leaves its size at the default, Large.
    ShowAds* screen = Screen<ShowAds>("ShowAds", {{"bannerView", {{"size", "Large"}, {"position", "Top"}}},
                                                  {"bigBannerView", {{"position", "Bottom"}}}});
    EXPECT_EQ(screen->bannerView.size, BannerView::Size::Large);
    EXPECT_EQ(screen->bannerView.position, BannerView::Position::Top);
    EXPECT_EQ(screen->bigBannerView.size, BannerView::Size::Large);
    EXPECT_NE(screen->bannerView.id, 0);
    EXPECT_NE(screen->bannerView.id, screen->bigBannerView.id);
    // The id shows up in the dumped fields although scene data may not set it: it can be read
    // through reflection, but a scene that supplies one is refused below.
    json dumped = rr::DumpFields(screen);
    EXPECT_EQ(dumped["bannerView"]["id"], screen->bannerView.id);
    EXPECT_EQ(dumped["bannerView"]["size"], "Large");

    std::vector<std::string> errors;
    // The bad id sits on a different component, which shows that the rule belongs to the view's
    // type and not to ShowAds. The error names the exact field by its path, from the object's
    // index down to the id.
    json bad = {{"objects", {Obj("Bad", {{"components", {Comp("Pelk_PanelAds", {{"bannerView", {{"id", 3}}}})}}})}}};
    EXPECT_FALSE(rr::LoadSceneJson(bad, "bad.json", errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("/objects/0/components/0/bannerView/id"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("given by the ad service"), std::string::npos) << errors[0];
}

TEST_F(PlacementTest, WithoutAFacadeShowAdsMakesNoCallAndLogsNoEvent) {
    // Views left showing by an earlier screen stay as they are.
    LoadObjects({Obj(
        "Screen",
        {{"active", false},
         {"components",
          {Comp("ShowAds",
                {{"banner", true}, {"interstitial", true}, {"logAnalytics", true}, {"analyticsPrefix", "Win_"}})}}})});
    ShowAds* screen = Get<ShowAds>("/Screen");
    // The view is put up through the service directly, which works without the facade. It has to
    // survive the opening, the 1.5 s wait and the closing, each of which would change it if the
    // ads were running.
    AdService::ShowBanner(screen->bannerView, 8);
    ShowScreen(true);
    Seconds(1.5);
    ShowScreen(false);
    EXPECT_TRUE(BannerShown(screen->bannerView));
    EXPECT_EQ(Count("[info] HideBanner"), 0);
    EXPECT_EQ(Count("[error] COR"), 0);
    // With mode 0 and no saved level the event would carry this name; -1 means that no such line
    // was found.
    EXPECT_EQ(IndexOf("[info] Analytics: Win_PassengerTrain0"), -1);
}

// Analytics events land in the data folder's events file.
class AnalyticsTest : public PlacementTest {
protected:
    void SetUp() override {
        PlacementTest::SetUp();
        // The process id and the test name keep test programs running side by side, and the tests
        // within one program, out of each other's events file.
        dir = fs::temp_directory_path() / ("rr_ads_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder left by an earlier run is removed first; its old
        // lines would otherwise be counted as this test's events.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Opening the preferences here also decides where the events go, since Events reads them
        // back from this same folder.
        PlayerPrefs::Open(dir.string());
    }
    void TearDown() override { fs::remove_all(dir); }
    // Reads one JSON object per line. A file that does not exist yet gives an empty list, while a
    // line that is not JSON or has no "event" makes the test fail with an exception.
    std::vector<std::string> Events() {
        std::vector<std::string> out;
        std::ifstream in(dir / Analytics::kFileName);
        for (std::string line; std::getline(in, line);) out.push_back(json::parse(line).at("event").get<std::string>());
        return out;
    }
    fs::path dir;
};

TEST_F(AnalyticsTest, EventNamesThePrefixTheModeAndItsProgress) {
    StartAds(json::object(), nullptr);
    // Three of the four modes get saved progress. Mode 2 gets none, so its event must end in 0.
    PlayerPrefs::SetInt("level", 4);
    PlayerPrefs::SetInt("level_cargo", 2);
    PlayerPrefs::SetInt("level_oil", 11);
    const struct {
        int mode;
        const char* prefix;
        const char* event;  // nullptr: none
    } cases[] = {{0, "Win_", "Win_PassengerTrain4"},
                 {1, "Fail_", "Fail_CargoTrain2"},
                 {2, "Win_", "Win_CoilTrain0"},
                 {3, "Win_", "Win_OilTrain11"},
                 {0, "Level won ", "Level_won_PassengerTrain4"},
                 {0, nullptr, "PassengerTrain4"},
                 {4, "Win_", nullptr},
                 {-1, "Win_", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Takes away the previous case's screen, which has the same path. The ad object outlives
        // the unload: it is started once, before the loop, and later cases still log their events.
        world.UnloadCurrentScene();
        UIManager::mode_index = c.mode;
        json fields = {{"logAnalytics", true}};
        // Without a prefix the field is left out altogether, and the event is the bare mode name
        // with its number.
        if (c.prefix) fields["analyticsPrefix"] = c.prefix;
        Screen<ShowAds>("ShowAds", fields);
        // The file keeps growing from case to case, so each case is measured against the number of
        // events before its own opening.
        const size_t before = Events().size();
        ShowScreen(true);
        auto events = Events();
        if (!c.event) {
            // Modes 4 and -1 lie outside the four known ones, 0 to 3, and must add no event, not
            // even one with a bare prefix.
            EXPECT_EQ(events.size(), before);
            continue;
        }
        ASSERT_EQ(events.size(), before + 1);
        // The name is compared in its final form, with spaces replaced: "Level won " in mode 0 at
        // level 4 becomes Level_won_PassengerTrain4.
        EXPECT_EQ(events.back(), c.event);
        EXPECT_TRUE(Debug::HasLine(std::string("[info] Analytics: ") + c.event));
    }
}

TEST_F(AnalyticsTest, AnEventThatCannotBeWrittenIsLoggedAndTheScreenStillOpens) {
    StartAds(json::object(), nullptr);
    // The events file's place is taken by a folder, so it cannot be opened for writing.
    fs::create_directories(dir / Analytics::kFileName);
    // The interstitial is requested as well, to prove that the rest of the opening still runs
    // after the failed write.
    Screen<ShowAds>("ShowAds", {{"logAnalytics", true}, {"analyticsPrefix", "Win_"}, {"interstitial", true}});
    EXPECT_NO_THROW(ShowScreen(true));
    bool logged = false;
    // rfind with position 0 tests for a prefix, so the reason that follows it, which depends on
    // the system, may be anything.
    for (auto& l : Debug::Lines()) logged |= l.rfind("[info] Analytics: Error in Analytics: ", 0) == 0;
    EXPECT_TRUE(logged);
    // The line with the plain event name stands for a successful write, so it must be missing when
    // the file could not be opened.
    EXPECT_FALSE(Debug::HasLine("[info] Analytics: Win_PassengerTrain0"));
    EXPECT_TRUE(AdService::screen().interstitial);
}

TEST_F(PlacementTest, PanelAdsOpenWithTheInterstitialAndCloseWithTheSmallBanner) {
    StartAds(json::object(), nullptr);
    auto* panel = Screen<Pelk_PanelAds>("Pelk_PanelAds", {{"PanelAdsIndex", 4}, {"SmartBannerIndex", 0}});
    // At panel index 4 the component asks for placement 6, so that interstitial has to be loaded
    // before the panel opens.
    LoadInterstitial(6);
    AdService::ShowBanner(panel->bannerView, 8);
    ShowScreen(true);
    EXPECT_TRUE(AdService::screen().interstitial);
    EXPECT_EQ(AdService::screen().placement, 6) << "OnPause";
    EXPECT_FALSE(BannerShown(panel->bannerView)) << "index 4 only hides the banner";
    // Ends the interstitial first, so that the closing is checked with no full-screen ad in the
    // way.
    CompleteAd();
    ShowScreen(false);
    EXPECT_TRUE(BannerShown(panel->bannerView));
    // The small banner is the LoadingScene1 one: without fill there, closing shows nothing.
    AdSettings s = QuickSettings();
    s.noFill = {13};
    AdService::Configure(s);
    // Opening hides the small banner left by the first closing, and the second closing then asks
    // for one that has no fill. The view therefore stays down.
    ShowScreen(true);
    ShowScreen(false);
    EXPECT_FALSE(BannerShown(panel->bannerView));
}

TEST_F(PlacementTest, BackToMainMenuShowsNoInterstitialTheFirstTimeOnly) {
    StartAds(json::object(), nullptr);
    Screen<BackToMainMenuAd>("BackToMainMenuAd", {{"sceneIndex", 1}});
    // Indexed by opening: the first is an arrival at the menu, the later ones are returns to it.
    const bool expected[] = {false, true, true};
    for (int time = 0; time < 3; ++time) {
        SCOPED_TRACE(time);
        // An interstitial is made ready in each round, the first included, so its absence there is
        // the component's decision and not a lack of ads.
        LoadInterstitial(1);
        ShowScreen(true);
        EXPECT_TRUE(BackToMainMenuAd::isBack);
        EXPECT_EQ(AdService::screen().interstitial, expected[time]);
        if (expected[time]) {
            EXPECT_EQ(AdService::screen().placement, 1);
            CompleteAd();
        }
        ShowScreen(false);
    }
    // A main menu in a later scene is a return too.
    world.UnloadCurrentScene();
    // This is a new component in a new scene, but isBack is static and still set, so its very
    // first opening counts as a return.
    Screen<BackToMainMenuAd>("BackToMainMenuAd", {{"sceneIndex", 1}});
    LoadInterstitial(1);
    ShowScreen(true);
    EXPECT_TRUE(AdService::screen().interstitial);
}

TEST_F(PlacementTest, OndsShowsItsObjectAgainWhenThePanelCloses) {
    for (bool active : {false, true}) {
        SCOPED_TRACE(active);
        world.UnloadCurrentScene();
        LoadObjects({Obj("Panel", {{"components", {Comp("Onds", {{"G", "/G"}})}}}),
                     Obj("G", {{"active", active}, {"components", {Comp("AdsTestShownProbe", {{"label", "G"}})}}})});
        auto* probe = Get<ShownProbe>("/G");
        // Taken after loading, because a G that starts active may already have been enabled once.
        const int before = probe->enables;
        // Closing the panel must leave G active and freshly enabled whether it was hidden or
        // already showing. For a G that is already active this takes switching it off and on,
        // since activating it again alone would run nothing.
        Find("/Panel")->SetActive(false);
        EXPECT_TRUE(Find("/G")->activeSelf());
        EXPECT_EQ(probe->enables, before + 1) << "G's own showing runs once more";
        EXPECT_EQ(Debug::Lines().back(), "[error] M");
    }
}

TEST_F(PlacementTest, OneShowsTheSmallBannerASecondAfterOpeningAndHidesItOnClosing) {
    StartAds();
    // This component has no views of its own here; it works on those of the current ShowAds
    // instance, so the test watches the same ones.
    ShowAds* views = ShowAds::instance.get();
    ASSERT_NE(views, nullptr);
    Screen<One>("One", json::object());
    // The large view is up beforehand to show that bringing in the small one also takes the large
    // one down.
    AdService::ShowBanner(views->bigBannerView, 8);
    ShowScreen(true);
    Seconds(0.9);
    EXPECT_FALSE(BannerShown(views->bannerView));
    Seconds(0.2);
    EXPECT_TRUE(BannerShown(views->bannerView));
    EXPECT_FALSE(BannerShown(views->bigBannerView));
    EXPECT_EQ(Count("[error] M2"), 1);
    ShowScreen(false);
    EXPECT_FALSE(BannerShown(views->bannerView));

    // Closed within the second: nothing more.
    ShowScreen(true);
    Seconds(0.5);
    ShowScreen(false);
    Seconds(1);
    EXPECT_FALSE(BannerShown(views->bannerView));
    // M2 is written when the wait completes. The count stays at 1 because the second opening was
    // closed after half its wait.
    EXPECT_EQ(Count("[error] M2"), 1);
}

TEST_F(PlacementTest, TogglesWithoutAShowAdsDoNothing) {
    StartAds(json::object(), nullptr);
    LoadObjects({Obj("A", {{"components", {Comp("One"), Comp("ondisa")}}})});
    // Long enough for the one-second wait to have ended, so a missing M2 line means that the
    // delayed part was skipped and is not merely late.
    Seconds(1.2);
    EXPECT_NO_THROW(Find("/A")->SetActive(false));
    EXPECT_EQ(Count("[error] M2"), 0);
    EXPECT_EQ(Count("[info] HideBanner"), 0);
}

TEST_F(PlacementTest, OndisaHidesTheSmallBannerAndOnloadSwapsItsObjects) {
    StartAds();
    ShowAds* views = ShowAds::instance.get();
    LoadObjects({Obj("Off", {{"components", {Comp("ondisa"), Comp("Onoffmainm")}}}), Obj("G", {{"active", false}}),
                 Obj("P"),
                 Obj("Loader", {{"active", false}, {"components", {Comp("Onload", {{"G", "/G"}, {"P", "/P"}})}}})});
    // Both views are up, so the checks can tell that closing /Off takes down the small one alone.
    AdService::ShowBanner(views->bannerView, 13);
    AdService::ShowBanner(views->bigBannerView, 5);
    Find("/Off")->SetActive(false);
    EXPECT_FALSE(BannerShown(views->bannerView));
    EXPECT_TRUE(BannerShown(views->bigBannerView));

    // Scaled time is stopped, so the delay before G appears must run on real time. P goes at once,
    // while G is still hidden after 0.05 s and there by 0.15 s.
    Time::timeScale = 0;
    Find("/Loader")->SetActive(true);
    EXPECT_FALSE(Find("/P")->activeSelf());
    EXPECT_FALSE(Find("/G")->activeSelf());
    Seconds(0.05);
    EXPECT_FALSE(Find("/G")->activeSelf());
    Seconds(0.1);
    EXPECT_TRUE(Find("/G")->activeSelf());
}

TEST_F(PlacementTest, LoadingAdShowsItsBannerAndClearsBothViewsWhenItGoes) {
    StartAds(json::object(), nullptr);
    auto* loading = Screen<Pelk_LoadingAd>("Pelk_LoadingAd", {{"sceneIndex", 0}});
    AdService::ShowBanner(loading->bigBannerView, 5);
    ShowScreen(true);
    // Unlike the ShowAds banner, this one is up as soon as the screen opens, with no second to
    // wait.
    EXPECT_TRUE(BannerShown(loading->bannerView));
    ShowScreen(false);
    EXPECT_FALSE(BannerShown(loading->bannerView));
    EXPECT_FALSE(BannerShown(loading->bigBannerView));
    ShowScreen(true);
    // A copy, because the component is destroyed along with the screen and its view could not be
    // read afterwards.
    const BannerView view = loading->bannerView;
    const int hides = Count("[info] HideBanner");
    world.DestroyImmediate(Find("/Screen"));
    EXPECT_FALSE(BannerShown(view));
    // Two views hidden on each of two occasions make four lines, so the clean-up has to tolerate
    // views that are already hidden.
    EXPECT_EQ(Count("[info] HideBanner"), hides + 4) << "on disabling and again on destruction";
}

TEST_F(PlacementTest, KitComponentsAskTheFacade) {
    StartAds(json::object(), nullptr);
    // The objects all start hidden and are opened one by one, so each request can be traced to the
    // component that made it.
    LoadObjects({Obj("Banner", {{"active", false}, {"components", {Comp("ShowSmartBanner", {{"sceneIndex", 5}})}}}),
                 Obj("Select", {{"active", false}, {"components", {Comp("SelectionSceneAds", {{"sceneIndex", 2}})}}}),
                 Obj("Native", {{"active", false}, {"components", {Comp("Pelk_NativeAd", {{"sceneIndex", 1}})}}}),
                 Obj("Reminder", {{"active", false}, {"components", {Comp("PrivacyPolicyAd")}}}),
                 Obj("Set", {{"active", false}, {"components", {Comp("PrivacyPolicyAd", {{"sceneIndex", 3}})}}})});
    auto* banner = Get<ShowSmartBanner>("/Banner");
    Find("/Banner")->SetActive(true);
    EXPECT_TRUE(BannerShown(banner->bannerView));

    LoadInterstitial(14);
    Find("/Select")->SetActive(true);
    EXPECT_TRUE(AdService::screen().interstitial);
    EXPECT_EQ(AdService::screen().placement, 14);

    Find("/Native")->SetActive(true);
    EXPECT_TRUE(AdService::screen().native);
    Find("/Native")->SetActive(false);
    EXPECT_FALSE(AdService::screen().native);

    // The object with a scene index is opened first. The reminder count must stay at 0 there and
    // rise to 1 for the object without an index.
    Find("/Set")->SetActive(true);
    EXPECT_EQ(Count("[error] Add Scene Index in PrivacyPolicyAd"), 0);
    Find("/Reminder")->SetActive(true);
    EXPECT_EQ(Count("[error] Add Scene Index in PrivacyPolicyAd"), 1);
}

TEST_F(PlacementTest, IconCycleRunsOnScaledTimeAndStopsWithItsObject) {
    StartAds(json::object(), nullptr);
    Screen<Pelk_IconAd>("Pelk_IconAd", {{"sceneIndex", 1}});
    ShowScreen(true);
    EXPECT_EQ(Count("[info] ShowAdIcon"), 1);
    // The icon stays up for 8 s: no hide by 7.9 s, one by 8.1 s. The next showing follows within
    // another half second, which makes the second ShowAdIcon due by 8.6 s.
    Seconds(7.9);
    EXPECT_EQ(Count("[info] HideAdIcon"), 0);
    Seconds(0.2);
    EXPECT_EQ(Count("[info] HideAdIcon"), 1);
    Seconds(0.5);
    EXPECT_EQ(Count("[info] ShowAdIcon"), 2);
    // Paused, the cycle stands still.
    Time::timeScale = 0;
    Seconds(20);
    EXPECT_EQ(Count("[info] HideAdIcon"), 1);
    Time::timeScale = 1;
    // The second showing began before the pause, so 8 more scaled seconds are enough to reach its
    // hide.
    Seconds(8);
    EXPECT_EQ(Count("[info] HideAdIcon"), 2);
    // Hidden: the icon is cleared once and the cycle ends.
    ShowScreen(false);
    EXPECT_EQ(Count("[info] HideAdIcon"), 3);
    // Time for two more full cycles, so an unchanged count shows that the routine has ended with
    // its object.
    Seconds(20);
    EXPECT_EQ(Count("[info] HideAdIcon"), 3);
}

// The level's banner points: refreshed a second after the first frame and after each resume,
// hidden at pause, win and the fail panel.
class LevelBannerTest : public AdsTest {
protected:
    void StartLevel(bool withShowAds) {
        json scene = leveltest::LevelScene();
        // A null in place of the fields leaves ShowAds off the ad object. Index 3 selects neither
        // banner, so a banner that appears comes from the level's own refresh. Both branches are
        // json because the conditional needs one common type.
        scene["objects"].push_back(AdsObject(json::object(), withShowAds ? json{{"sceneIndex", 3}} : json(nullptr)));
        Load(scene);
        hud = Get<GameHudController>("/HUD");
        // The refresh counts its second from the first frame, so that frame is run here and the
        // tests time their waits from it.
        Frames(1);
    }
    GameHudController* hud = nullptr;
};

TEST_F(LevelBannerTest, RefreshShowsTheSmallBannerAndTheHidePointsHideIt) {
    StartLevel(true);
    ShowAds* views = ShowAds::instance.get();
    ASSERT_NE(views, nullptr);
    AdService::ShowBanner(views->bigBannerView, 5);
    Seconds(0.9);
    EXPECT_FALSE(BannerShown(views->bannerView));
    Seconds(0.2);
    EXPECT_TRUE(BannerShown(views->bannerView));
    EXPECT_FALSE(BannerShown(views->bigBannerView));

    // The banner goes down with the button press itself; the pause panel is checked 0.2 s later.
    hud->pauseBtnHandler();
    EXPECT_FALSE(BannerShown(views->bannerView));
    Seconds(0.2);
    EXPECT_TRUE(Find("/Canvas/Pause")->activeSelf());
    hud->resumeBtnHandler();
    // Resuming starts a full new second, so the banner is still down after 0.9 s and back by 1.1
    // s.
    Seconds(0.9);
    EXPECT_FALSE(BannerShown(views->bannerView));
    Seconds(0.2);
    EXPECT_TRUE(BannerShown(views->bannerView));

    hud->show_fail();
    EXPECT_FALSE(BannerShown(views->bannerView));
    // The fail panel has already hidden the banner, so it is put up again by hand to give the win
    // something to hide.
    AdService::ShowBanner(views->bannerView, 13);
    hud->TrackSensor_OnTrainParking();
    EXPECT_FALSE(BannerShown(views->bannerView));
}

TEST_F(LevelBannerTest, WithoutAShowAdsThePointsPassAndTheLevelGoesOn) {
    StartLevel(false);
    // Each wait runs past the refresh or the panel's delay that precedes it, so the points really
    // are reached without a ShowAds.
    Seconds(1.2);
    hud->pauseBtnHandler();
    Seconds(0.2);
    EXPECT_TRUE(Find("/Canvas/Pause")->activeSelf());
    hud->resumeBtnHandler();
    Seconds(1.2);
    hud->show_fail();
    Seconds(0.3);
    EXPECT_TRUE(Find("/Canvas/LevelFailed")->activeSelf());
    EXPECT_EQ(Count("[info] HideBanner"), 0);
    EXPECT_TRUE(AdService::screen().banners.empty());
}

TEST_F(AdsTest, MenuCrossResetsTheBanners) {
    json scene = menutest::MenuScene();
    scene["objects"].push_back(AdsObject());
    Load(scene);
    Frames(1);
    ShowAds* views = ShowAds::instance.get();
    ASSERT_NE(views, nullptr);
    AdService::ShowBanner(views->bigBannerView, 5);
    const size_t from = Debug::Lines().size();
    Get<UIManager>(menutest::path::kMenu)->oncross();
    EXPECT_TRUE(BannerShown(views->bannerView));
    EXPECT_FALSE(BannerShown(views->bigBannerView));
    // The whole stretch of log is compared, so the cross must hide each view once and write
    // nothing else.
    EXPECT_EQ(LinesSince(from), (std::vector<std::string>{"[info] HideBanner", "[info] HideBanner"}));

    // Without a ShowAds the cross makes no ad call.
    ShowAds::instance = nullptr;
    // The ad object is still there and just the instance is cleared; the total stays at the two
    // hides of the first cross.
    EXPECT_NO_THROW(Get<UIManager>(menutest::path::kMenu)->oncross());
    EXPECT_EQ(Count("[info] HideBanner"), 2);
}
}  // namespace
}  // namespace adstest
