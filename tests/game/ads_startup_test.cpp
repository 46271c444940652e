// The start-up scene's privacy gate on a real build list (start-up scene, then the menu), and the
// rate and more-games buttons.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ads_fixture.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "game/ads/more_games.h"
#include "game/ads/privacy_policy.h"
#include "game/ads/rate_us.h"
#include "game/ads/show_ads.h"

namespace adstest {
namespace {
namespace fs = std::filesystem;

// Makes the one-entry listener list a Button takes as its onClick: the path of the target object,
// the component on it and the method to call. Bound("/Gate", "PrivacyPolicy", "LoadScene") makes a
// press call LoadScene on the gate.
json Bound(const std::string& target, const std::string& component, const std::string& call) {
    return json::array({{{"target", target}, {"component", component}, {"call", call}}});
}

// The label reaches the log in lines such as "probe: Policy on (policy 1)", so tests can see a
// panel that was shown and hidden again within one frame.
json Probe(const std::string& label) { return Comp("AdsTestShownProbe", {{"label", label}}); }

// Used both in the scene data and in the expected log line, so the two cannot drift apart.
const char* kPolicyUrl = "https://railrun.example/privacy";

// The start-up scene as the game has it: the ad object, the gate, the notice with its accept and
// later buttons, and the fake loading panel.
json StartupScene() {
    // Accept goes through the handler that records the answer; Later below calls LoadScene
    // directly, so it leaves none.
    json accept =
        Obj("Accept",
            {{"components", {Comp("Button", {{"onClick", Bound("/Gate", "PrivacyPolicy", "AcceptBtnHandler")}})}}});
    json later =
        Obj("Later", {{"components", {Comp("Button", {{"onClick", Bound("/Gate", "PrivacyPolicy", "LoadScene")}})}}});
    // Both panels start inactive, so one that is visible later was switched on by running code.
    // The buttons are children of the notice, which gives them paths like /Canvas/Policy/Accept.
    json canvas =
        Obj("Canvas",
            {{"children",
              {Obj("Policy", {{"active", false}, {"components", {Probe("Policy")}}, {"children", {accept, later}}}),
               Obj("FakeLoading", {{"active", false}, {"components", {Probe("FakeLoading")}}})}}});
    // The two panel fields hold object paths and must follow the names used in the canvas above.
    json gate = Obj(
        "Gate",
        {{"components",
          {Comp("PrivacyPolicy",
                {{"FakeLoading", "/Canvas/FakeLoading"}, {"policy", "/Canvas/Policy"}, {"policyUrl", kPolicyUrl}})}}});
    return {{"objects", {AdsObject(json::object(), {{"sceneIndex", 0}}), gate, canvas}}};
}

// Each test gets its own asset directory with a real two-scene build list. The order in that list
// matters: index 0 is the start-up scene, which tests reload with LoadScene(0).
class StartupTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        // The process id and the test's name keep tests running at the same time out of each
        // other's files.
        dir = fs::temp_directory_path() / ("rr_ads_startup_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "scenes");
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // complete before the build list is loaded.
        std::ofstream(dir / "build.json") << json{{"scenes", {"Startup", "Menu"}}}.dump();
        std::ofstream(dir / "scenes/Startup.json") << StartupScene().dump();
        std::ofstream(dir / "scenes/Menu.json") << json{{"objects", {{{"name", "MenuRoot"}}}}}.dump();
        rr::SetAssetDir(dir.string());
        std::string err;
        ASSERT_TRUE(SceneManager::LoadBuildList(err)) << err;
        SceneManager::Install();
    }
    void TearDown() override { fs::remove_all(dir); }
    // Builds the start-up scene as the program does and runs its first frame.
    void Launch() {
        std::string err;
        ASSERT_TRUE(SceneManager::LoadNow("Startup", err)) << err;
        // The gate decides in this frame, not during the load, so the notice or the loading panel
        // is settled when Launch returns.
        Frames(1);
    }
    bool Shown(const std::string& path) { return Find(path)->activeSelf(); }
    void Press(const std::string& path) { Get<Button>(path)->Click(); }
    // Puts a banner in both of the start-up ShowAds's views.
    ShowAds* FillBanners() {
        // Needs a loaded scene with the ad object in it.
        ShowAds* views = ShowAds::instance.get();
        EXPECT_NE(views, nullptr);
        AdService::ShowBanner(views->bannerView, 13);
        AdService::ShowBanner(views->bigBannerView, 5);
        return views;
    }
    fs::path dir;
};

TEST_F(StartupTest, FirstStartShowsTheNoticeAndWaitsForTheAnswer) {
    Launch();
    EXPECT_TRUE(Shown("/Canvas/Policy"));
    EXPECT_FALSE(Shown("/Canvas/FakeLoading"));
    Seconds(3);
    EXPECT_EQ(SceneManager::activeSceneName(), "Startup");
    // Stronger than reading a 0: no answer of any kind has been written.
    EXPECT_FALSE(PlayerPrefs::HasKey("policy"));
    EXPECT_TRUE(AdService::initialized()) << "the ad service starts whatever the answer";
    EXPECT_FALSE(AdService::consent());
}

TEST_F(StartupTest, AcceptRecordsTheAnswerThenShowsLoadingHidesTheNoticeAndBannersAndLoadsTheMenu) {
    Launch();
    ShowAds* views = FillBanners();
    // Taken after the banners are filled, so only what the press itself logs is compared.
    const size_t from = Debug::Lines().size();
    Press("/Canvas/Policy/Accept");
    // The order is the point. "policy 1" on the first line shows the answer was stored before the
    // loading panel appeared, and there is one HideBanner for each of the two views.
    EXPECT_EQ(LinesSince(from),
              (std::vector<std::string>{"[info] probe: FakeLoading on (policy 1)", "[info] probe: Policy off",
                                        "[info] HideBanner", "[info] HideBanner"}));
    EXPECT_FALSE(BannerShown(views->bannerView));
    EXPECT_FALSE(BannerShown(views->bigBannerView));
    EXPECT_EQ(SceneManager::activeSceneName(), "Startup") << "the menu replaces it at the next frame";
    Frames(1);
    EXPECT_EQ(SceneManager::activeSceneName(), "Menu");
    EXPECT_EQ(PlayerPrefs::GetInt("policy", 0), 1);

    // The start-up scene loaded again from inside the game goes straight on to the menu.
    SceneManager::LoadScene(0);
    Frames(1);
    EXPECT_EQ(SceneManager::activeSceneName(), "Startup");
    // The probe prints the stored answer, so the notice shown at the first launch, before there
    // was one, does not match. Only a showing after the reload would count.
    EXPECT_EQ(Count("[info] probe: Policy on (policy 1)"), 0);
    EXPECT_TRUE(Shown("/Canvas/FakeLoading"));
    Frames(1);
    EXPECT_EQ(SceneManager::activeSceneName(), "Menu");
}

TEST_F(StartupTest, AnyStoredAnswerButZeroGoesStraightToTheMenu) {
    // 1 is what Accept stores; the others show that the gate tests for non-zero, not for 1 or for
    // a positive number.
    for (int stored : {1, 2, -3, 100}) {
        SCOPED_TRACE(stored);
        NewRun();
        PlayerPrefs::SetInt("policy", stored);
        std::string err;
        ASSERT_TRUE(SceneManager::LoadNow("Startup", err)) << err;
        // Launch is not used here because the banners must be in place before the first frame, in
        // which the gate hides them.
        ShowAds* views = FillBanners();
        Frames(1);
        EXPECT_FALSE(Shown("/Canvas/Policy"));
        EXPECT_EQ(Count("[info] probe: Policy on (policy " + std::to_string(stored) + ")"), 0);
        EXPECT_TRUE(Shown("/Canvas/FakeLoading")) << "visible for the frame in which the menu is requested";
        EXPECT_FALSE(BannerShown(views->bannerView));
        EXPECT_FALSE(BannerShown(views->bigBannerView));
        Frames(1);
        EXPECT_EQ(SceneManager::activeSceneName(), "Menu");
        EXPECT_EQ(PlayerPrefs::GetInt("policy", 0), stored) << "nothing rewrites the answer";
    }
}

TEST_F(StartupTest, LaterLoadsTheMenuWithoutAnAnswerAndTheNoticeComesBack) {
    Launch();
    ShowAds* views = FillBanners();
    Press("/Canvas/Policy/Later");
    // Hiding the banners belongs to loading the menu, not to accepting.
    EXPECT_FALSE(BannerShown(views->bannerView));
    EXPECT_FALSE(BannerShown(views->bigBannerView));
    Frames(1);
    EXPECT_EQ(SceneManager::activeSceneName(), "Menu");
    EXPECT_FALSE(PlayerPrefs::HasKey("policy"));

    SceneManager::LoadScene(0);
    Frames(1);
    EXPECT_TRUE(Shown("/Canvas/Policy"));
    // A requested menu replaces the scene at the next frame, so thirty frames are ample to show
    // that none was requested.
    Frames(30);
    EXPECT_EQ(SceneManager::activeSceneName(), "Startup");
}

TEST_F(StartupTest, PolicyLinkAndBannerHiding) {
    Launch();
    PrivacyPolicy* gate = Get<PrivacyPolicy>("/Gate");
    // Called directly, since no button in this scene is bound to it.
    gate->OpenPolicy();
    EXPECT_EQ(Debug::Lines().back(), std::string("[info] OpenURL (headless): ") + kPolicyUrl);
    ShowAds* views = FillBanners();
    // Hides both views and nothing else: the notice stays up and no scene load follows.
    gate->hidebanner();
    EXPECT_FALSE(BannerShown(views->bannerView));
    EXPECT_FALSE(BannerShown(views->bigBannerView));
    EXPECT_TRUE(Shown("/Canvas/Policy"));
    EXPECT_EQ(SceneManager::activeSceneName(), "Startup");
}

// Rate and more-games buttons, each also bound in scene data.
class LinkButtonTest : public AdsTest {
protected:
    // The links are configured before the objects load. With facade false the scene has no ad
    // object, which leaves the buttons with their scene binding alone.
    void Build(bool facade) {
        AdSettings s = QuickSettings();
        s.rateUsLink = "https://railrun.example/rate-railrun";
        s.moreGamesLink = "https://railrun.example/more-trains";
        AdService::Configure(s);
        std::vector<json> objects = {
            Obj("Probe", {{"components", {Probe("scene")}}}),
            Obj("Rate",
                {{"components",
                  {Comp("Button", {{"onClick", Bound("/Probe", "AdsTestShownProbe", "Pressed")}}), Comp("RateUS")}}}),
            Obj("More", {{"components",
                          {Comp("Button", {{"onClick", Bound("/Probe", "AdsTestShownProbe", "Pressed")}}),
                           Comp("MoreGames")}}}),
            Obj("Bare", {{"components", {Comp("RateUS"), Comp("MoreGames")}}})};
        if (facade) objects.push_back(AdsObject());
        LoadObjects(objects);
        Frames(1);
    }
    // Returns just the lines this press logged, in order.
    std::vector<std::string> Press(const std::string& path) {
        const size_t from = Debug::Lines().size();
        Get<Button>(path)->Click();
        return LinesSince(from);
    }
};

TEST_F(LinkButtonTest, PressRunsTheScenesBindingThenOpensTheLink) {
    Build(true);
    // The scene data gives RateUS no button reference; it finds the Button on its own object.
    EXPECT_EQ(Get<RateUS>("/Rate")->RateUSButton.get(), Get<Button>("/Rate"));
    EXPECT_EQ(Get<MoreGames>("/More")->MoreAppsButton.get(), Get<Button>("/More"));
    // The two buttons differ in order: rate opens its link and then logs its event, while
    // more-games logs first.
    const std::vector<std::string> rate = {"[info] probe: scene pressed",
                                           "[info] OpenURL (headless): https://railrun.example/rate-railrun",
                                           "[info] RateUs"};
    const std::vector<std::string> more = {"[info] probe: scene pressed", "[info] MoreApps",
                                           "[info] OpenURL (headless): https://railrun.example/more-trains"};
    // The second press must log the same lines, so a listener is neither used up nor added again.
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        EXPECT_EQ(Press("/Rate"), rate);
        EXPECT_EQ(Press("/More"), more);
    }
    // Counts listeners added in code, not the scene's binding, which still runs when this count is
    // 0 in the test below.
    EXPECT_EQ(Get<Button>("/Rate")->listenerCount(), 1u);
}

TEST_F(LinkButtonTest, WithoutAButtonOrAFacadeNothingIsBound) {
    Build(false);
    EXPECT_EQ(Get<RateUS>("/Bare")->RateUSButton.get(), nullptr);
    EXPECT_EQ(Get<Button>("/Rate")->listenerCount(), 0u);
    EXPECT_EQ(Get<Button>("/More")->listenerCount(), 0u);
    // The scene's own binding works without the ad object; only the link is absent.
    EXPECT_EQ(Press("/Rate"), (std::vector<std::string>{"[info] probe: scene pressed"}));
}
}  // namespace
}  // namespace adstest
