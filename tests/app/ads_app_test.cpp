// The ad service in whole runs: --ads settings (a bad file is one line and status 2), the script's
// `ad complete` and `ad skip` with and without an ad on screen, the dump's "ads" object, a fresh
// service for every run, and the autoplay driver taking the revive offer and waiting for the video.
// The runs play a small stage scene of this file's own: a stand-in for a level's HUD (the throttle
// and the level-failed panel with its revive offer where the level HUD has them) and a component
// that asks the service for ads and grants the revive when a video is watched to the end.
#include <gtest/gtest.h>

#include "app_runner.h"
#include "engine/core/game_object.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/slider.h"
#include "platform/ads/ad_service.h"

namespace {
using namespace apptest;

// Asks the ad service for ads from script calls and counts what the service reports back; a
// completed video hides the failed panel with the throttle shut, as the game's revive does.
class AdStage : public Behaviour {
public:
    int completed = 0;      // rewarded videos watched to the end
    int shown = 0;          // interstitials shown
    int revivePresses = 0;  // presses of the revive offer
    Ref<GameObject> failed;
    Ref<Slider> throttle;

    void Awake() override {
        Ref<AdStage> self(this);
        AdService::OnRewardedVideoCompleted([self](int) {
            AdStage* s = self.get();
            if (!s) return;
            ++s->completed;
            if (s->failed && s->failed->activeSelf()) {
                s->failed->SetActive(false);
                if (s->throttle) s->throttle->SetValueWithoutNotify(0);
            }
        });
        AdService::OnInterstitialShown([self](int) {
            if (AdStage* s = self.get()) ++s->shown;
        });
    }
    void Initialize(bool consent) { AdService::Initialize(consent); }
    void LoadVideo(int placement) { AdService::LoadRewardedVideo(placement); }
    void ShowVideo(int placement) { AdService::ShowRewardedVideo(placement); }
    void LoadInterstitial(int placement) { AdService::LoadInterstitial(placement); }
    void ShowInterstitial(int placement) { AdService::ShowInterstitial(placement); }
    void TopBanner(int placement) { AdService::ShowBanner(BannerView::Make(), placement); }
    // A dead end: the train stops and the failed panel comes up with its offer.
    void Crash() {
        if (throttle) throttle->SetValueWithoutNotify(0);
        if (failed) failed->SetActive(true);
    }
    // The revive offer's button: a rewarded video, if the service has one (its errors are the
    // service's business, as the game's facade swallows them).
    void Revive() {
        ++revivePresses;
        try {
            AdService::ShowRewardedVideo(13);
        } catch (const AdError&) {
        }
    }
};

RR_REFLECT(AdStage) {
    rr::Type<AdStage>("AdStage")
        .base<Behaviour>()
        .field("completed", &AdStage::completed)
        .field("shown", &AdStage::shown)
        .field("revivePresses", &AdStage::revivePresses)
        .field("failed", &AdStage::failed)
        .field("throttle", &AdStage::throttle)
        .method("Initialize", &AdStage::Initialize)
        .method("LoadVideo", &AdStage::LoadVideo)
        .method("ShowVideo", &AdStage::ShowVideo)
        .method("LoadInterstitial", &AdStage::LoadInterstitial)
        .method("ShowInterstitial", &AdStage::ShowInterstitial)
        .method("TopBanner", &AdStage::TopBanner)
        .method("Crash", &AdStage::Crash)
        .method("Revive", &AdStage::Revive);
}

// The stage: the HUD places the autoplay driver looks at, under a full-screen canvas.
const char* kStageScene = R"({"name": "AdStage", "objects": [
  {"name": "Stage", "components": [{"type": "AdStage", "failed": "/Canvas/LevelFailed",
                                    "throttle": "/Canvas/Controlls/Throttle"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Controlls", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, "children": [
      {"name": "Throttle",
       "rect": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "anchoredPosition": [-60, 60],
                "sizeDelta": [120, 520]},
       "components": [{"type": "Image"},
                      {"type": "Slider", "maxValue": 20, "wholeNumbers": true, "direction": "BottomToTop"}]}]},
    {"name": "LevelFailed", "active": false, "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "components": [{"type": "Image", "color": [0, 0, 0, 0.6]}], "children": [
      {"name": "Offer", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, "children": [
        {"name": "Revive", "rect": {"sizeDelta": [360, 130]},
         "components": [{"type": "Image"},
                        {"type": "Button", "onClick": [{"target": "/Stage", "component": "AdStage",
                                                        "call": "Revive"}]}]}]}]}]}]})";

class AdsAppTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        fs::path assets = dir / "assets";
        WriteFile(assets / "build.json", R"({"scenes": ["AdStage", "Menu"]})");
        WriteFile(assets / "scenes" / "AdStage.json", kStageScene);
        WriteFile(assets / "scenes" / "Menu.json", R"({"objects": []})");
        rr::SetAssetDir(assets.string());
    }
    void TearDown() override {
        rr::SetAssetDir("");
        AdService::Reset();
        AppTest::TearDown();
    }
    std::string AdsFile(const std::string& json) {
        WriteFile(dir / "ads.json", json);
        return (dir / "ads.json").string();
    }
    // Runs the stage headless with a script and ad settings; the end dump is end.json.
    Result Stage(const std::string& script, const std::string& ads, std::vector<std::string> more = {}) {
        std::vector<std::string> args = {
            "--scene", "AdStage",   "--script", Script("s.txt", script), "--dump", (dir / "end.json").string(),
            "--ads",   AdsFile(ads)};
        args.insert(args.end(), more.begin(), more.end());
        return RunInProcess(Headless(args));
    }
    json Fields(const json& dump) { return FieldsOf(dump, "/Stage", "AdStage"); }
};

TEST_F(AdsAppTest, ABadAdsFileIsOneLineAndStatusTwoBeforeAnythingRuns) {
    const struct {
        const char* text;
        const char* mentions;
    } cases[] = {
        {R"({"videoSeconds": "long"})", "'videoSeconds'"},
        {R"({"noFill": [13], "fillAll": true})", "'fillAll'"},
        {R"({"rateUsLink": "file:///etc/passwd"})", "'rateUsLink'"},
        {R"({"failLoad": "yes"})", "'failLoad'"},
        {"{", "JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string file = AdsFile(c.text);
        Result r = RunInProcess(Headless({"--scene", "AdStage", "--frames", "5", "--ads", file}));
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(LineCount(r.err), 1) << r.err;
        EXPECT_EQ(r.err.rfind("railrun: --ads ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir / "data")) << "nothing ran";
    }
    Result missing = RunInProcess(Headless({"--frames", "5", "--ads", (dir / "nope.json").string()}));
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(LineCount(missing.err), 1) << missing.err;
    EXPECT_NE(missing.err.find("nope.json"), std::string::npos) << missing.err;
}

TEST_F(AdsAppTest, AdStepsFinishOrCloseWhatIsOnScreen) {
    // Each row: what is on screen when the step runs, the step, and what the stage heard.
    const struct {
        const char* show;  // call that puts the ad up (after its load)
        const char* step;
        int completed, shown;
    } cases[] = {
        {"ShowVideo 13", "ad complete", 1, 0},
        {"ShowVideo 13", "ad skip", 0, 0},
        {"ShowInterstitial 4", "ad complete", 0, 1},
        {"ShowInterstitial 4", "ad skip", 0, 1},
    };
    for (const auto& c : cases) {
        std::string show = c.show;
        SCOPED_TRACE(show + " / " + c.step);
        std::string load = show.rfind("ShowVideo", 0) == 0 ? "LoadVideo 13" : "LoadInterstitial 4";
        Result r = Stage("0.1 call Stage AdStage." + load + "\n" + "0.5 call Stage AdStage." + show + "\n" + "1 dump " +
                             (dir / "up.json").string() + "\n" + "1 " + c.step + "\n" + "1.5 quit\n",
                         R"({"loadDelay": 0.1, "videoSeconds": 30, "closeDelay": 30})");
        ASSERT_EQ(r.status, 0) << r.err;
        json up = Dump("up.json");
        EXPECT_TRUE(up["ads"]["video"].get<bool>() || up["ads"]["interstitial"].get<bool>()) << up["ads"];
        json end = Dump("end.json");
        EXPECT_FALSE(end["ads"]["video"].get<bool>());
        EXPECT_FALSE(end["ads"]["interstitial"].get<bool>());
        EXPECT_EQ(Fields(end)["completed"], c.completed);
        EXPECT_EQ(Fields(end)["shown"], c.shown);
    }
    // With nothing on screen the step fails with its line, like any step that misses.
    for (const char* step : {"ad complete", "ad skip"}) {
        SCOPED_TRACE(step);
        Result r = Stage(std::string("0.2 call Stage AdStage.TopBanner 13\n") + "0.5 " + step + "\n1 quit\n", "{}");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(LineCount(r.err), 1) << r.err;
        EXPECT_NE(r.err.find("s.txt:2: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("no ad is showing"), std::string::npos) << r.err;
    }
}

TEST_F(AdsAppTest, TheDumpShowsWhatTheServiceShowsAndEachRunStartsAfresh) {
    Result r = Stage(
        "0 call Stage AdStage.Initialize true\n"
        "0.1 call Stage AdStage.LoadVideo 13\n"
        "0.2 call Stage AdStage.TopBanner 13\n"
        "0.5 call Stage AdStage.ShowVideo 13\n"
        "2 quit\n",
        R"({"initDelay": 0.25, "loadDelay": 0.2, "videoSeconds": 4})");
    ASSERT_EQ(r.status, 0) << r.err;
    json ads = Dump("end.json")["ads"];
    EXPECT_EQ(ads["video"], true);
    EXPECT_EQ(ads["interstitial"], false);
    EXPECT_EQ(ads["placement"], 13);
    EXPECT_NEAR(ads["videoLeft"].get<double>(), 2.5, 1e-6) << "4 s from 0.5 s, read at 2 s";
    EXPECT_EQ(ads["banners"], json::array({1}));
    EXPECT_EQ(ads["initialized"], true);
    EXPECT_EQ(ads["consent"], true);

    // The next run in the same process knows nothing of the last one.
    Result again = Stage("1 quit\n", "{}");
    ASSERT_EQ(again.status, 0) << again.err;
    json fresh = Dump("end.json")["ads"];
    EXPECT_EQ(fresh["video"], false);
    EXPECT_EQ(fresh["banners"], json::array());
    EXPECT_EQ(fresh["initialized"], false);
    EXPECT_EQ(fresh["consent"], false);
    EXPECT_EQ(fresh["videoLeft"], 0);
}

TEST_F(AdsAppTest, AutoplayTakesTheReviveOfferAndLetsTheVideoRunOut) {
    // The stage crashes at 3 s; the video is 2 s long.
    const std::string script =
        "1 call Stage AdStage.LoadVideo 13\n"
        "3 call Stage AdStage.Crash\n"
        "3.3 dump " +
        (dir / "offer.json").string() + "\n" + "5 dump " + (dir / "video.json").string() + "\n" + "9 dump " +
        (dir / "after.json").string() + "\n" + "14 quit\n";
    Result r = Stage(script, R"({"loadDelay": 0.2, "videoSeconds": 2})", {"--autoplay"});
    ASSERT_EQ(r.status, 0) << r.err;
    json offer = Dump("offer.json");
    EXPECT_EQ(Fields(offer)["revivePresses"], 0) << "a moment to see the offer first";
    json video = Dump("video.json");
    EXPECT_EQ(Fields(video)["revivePresses"], 1);
    EXPECT_EQ(video["ads"]["video"], true) << "the video plays; the driver does not finish it";
    EXPECT_EQ(Fields(video)["completed"], 0);
    EXPECT_EQ(ObjectAt(video, "/Canvas/LevelFailed")["activeSelf"], true);
    json after = Dump("after.json");
    EXPECT_EQ(Fields(after)["completed"], 1);
    EXPECT_EQ(ObjectAt(after, "/Canvas/LevelFailed")["activeSelf"], false) << "revived";
    EXPECT_EQ(FieldsOf(after, "/Canvas/Controlls/Throttle", "Slider")["value"], 20) << "driving again";
    json end = Dump("end.json");
    EXPECT_EQ(Fields(end)["revivePresses"], 1);

    // No video to show (no fill, or the service failing): one press, then the offer is left alone.
    for (const char* ads : {R"({"noFill": [13]})", R"({"failShow": true})"}) {
        SCOPED_TRACE(ads);
        Result none = Stage(script, ads, {"--autoplay"});
        ASSERT_EQ(none.status, 0) << none.err;
        json e = Dump("end.json");
        EXPECT_EQ(Fields(e)["revivePresses"], 1);
        EXPECT_EQ(Fields(e)["completed"], 0);
        EXPECT_EQ(e["ads"]["video"], false);
        EXPECT_EQ(ObjectAt(e, "/Canvas/LevelFailed")["activeSelf"], true);
        EXPECT_EQ(FieldsOf(e, "/Canvas/Controlls/Throttle", "Slider")["value"], 0);
    }
}
}  // namespace
