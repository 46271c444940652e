// Rewarded offers end to end through the real ad service: the coin offer, the revive offer from the
// level-failed panel, completions with no offer or no roster, and the revive countdown in real
// seconds.
#include "ads_fixture.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ads/purchase_manager.h"
#include "game/level/train_input_controller.h"
#include "game/level/trainselection.h"
#include "game/progress/util.h"
#include "level_fixture.h"

namespace adstest {
namespace {
// These tests follow a rewarded video from the offer to the grant. show_rewarde_video records the
// kind of offer in the static reward_ and puts the video up; when the service reports it as
// watched, the next video is requested and the stored kind decides the reward.
class RewardTest : public AdsTest {
protected:
    // The ad object and a store with the coin offer.
    purchase_manager* StartStore() {
        StartAds();
        LoadObjects({Obj("Store", {{"components", {Comp("purchase_manager")}}})});
        return Get<purchase_manager>("/Store");
    }
    // Watches the video on screen to the end; the service reports it on the next frame.
    void Watch() {
        // A fatal check in a helper leaves just the helper, so after a failure here the calling
        // test still runs on.
        ASSERT_TRUE(AdService::screen().video);
        CompleteAd();
    }
};

TEST_F(RewardTest, CoinOfferTopsTheBalanceUpToFiveHundred) {
    const struct {
        // The grant lifts a balance to 500 and does not add 500: 100 and 499 both end at 500,
        // while 501 and 1200 stay as they are.
        int balance, after;
    } cases[] = {{1200, 1200}, {100, 500}, {0, 500}, {499, 500}, {500, 500}, {501, 501}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.balance);
        NewRun();
        purchase_manager* offers = StartStore();
        Util::SetCoins(c.balance);
        offers->show_rewarde_video(1);
        EXPECT_EQ(purchase_manager::reward_, 1);
        EXPECT_EQ(Util::GetCoins(), c.balance) << "nothing before the video is watched";
        Watch();
        EXPECT_EQ(Util::GetCoins(), c.after);

        // Again at once: the next video was requested; the kind is still 1 and the result the same.
        WaitForVideo();
        offers->show_rewarde_video(1);
        Watch();
        // Watching again changes nothing, since the first grant already brought the balance to at
        // least 500.
        EXPECT_EQ(Util::GetCoins(), c.after);
        EXPECT_EQ(purchase_manager::reward_, 1);
    }
}

TEST_F(RewardTest, VideoClosedEarlyGrantsNothing) {
    purchase_manager* offers = StartStore();
    Util::SetCoins(100);
    offers->show_rewarde_video(1);
    std::string err;
    // The skip itself must succeed, because a video still playing would leave the balance at 100
    // as well.
    ASSERT_TRUE(AdService::Skip(err));
    Seconds(1);
    EXPECT_EQ(Util::GetCoins(), 100);
}

TEST_F(RewardTest, CompletionWithoutAnOfferGrantsNothingButRequestsTheNextVideo) {
    // None of these is a kind with a reward: 1 is the coin offer and 2 the revive.
    for (int kind : {0, 3, -1}) {
        SCOPED_TRACE(kind);
        NewRun();
        StartStore();
        Util::SetCoins(100);
        // The kind is set by hand and the video started through the facade, because going through
        // the store would record a kind of its own.
        purchase_manager::reward_ = kind;
        Pelk_Ads::Instance()->ShowRewardedVideo(0);
        Watch();
        EXPECT_EQ(Util::GetCoins(), 100);
        EXPECT_EQ(purchase_manager::reward_, kind);
        // The watched video is used up and the next one is still loading, so none is available
        // until the 0.3 s have passed.
        EXPECT_FALSE(AdService::IsRewardedVideoAvailable(13));
        Seconds(0.3);
        EXPECT_TRUE(AdService::IsRewardedVideoAvailable(13)) << "the next video was requested";
    }
}

TEST_F(RewardTest, ReviveWithoutARosterGrantsNothingAfterRequestingTheNextVideo) {
    purchase_manager* offers = StartStore();
    ASSERT_EQ(Trainselection::instance.get(), nullptr);
    // The offer comes before the settings change, so this video still plays and no fill affects
    // just the request that follows it.
    offers->show_rewarde_video(2);
    // No fill makes the request for the next video write a line, so its place in the log shows.
    AdSettings s = QuickSettings();
    s.noFill = {13};
    AdService::Configure(s);
    EXPECT_NO_THROW(Watch());
    EXPECT_TRUE(Debug::HasLine("[info] ads: no fill: no rewarded video for placement 13"));
    EXPECT_EQ(purchase_manager::reward_, 2);
}

TEST_F(RewardTest, FailedRequestForTheNextVideoDoesNotCostTheReward) {
    purchase_manager* offers = StartStore();
    Util::SetCoins(20);
    offers->show_rewarde_video(1);
    AdSettings s = QuickSettings();
    // Loading fails from here on, but the video on screen is already loaded. Its reward must still
    // arrive and lift 20 coins to 500.
    s.failLoad = true;
    AdService::Configure(s);
    EXPECT_NO_THROW(Watch());
    EXPECT_TRUE(Debug::HasLine("[error] ad service: loading the rewarded video for placement 13 failed"));
    EXPECT_EQ(Util::GetCoins(), 500);
}

// A level with the revive offer on a failure screen: Fail/Offer counts down and holds the revive
// button, Fail/Lost is the ordinary failure panel.
class ReviveTest : public AdsTest {
protected:
    void StartLevel(bool withOffers = true) {
        json scene = leveltest::LevelScene();
        scene["objects"].push_back(AdsObject());
        if (withOffers) scene["objects"].push_back(Obj("Offers", {{"components", {Comp("purchase_manager")}}}));
        // The button reaches the store by way of the roster: its click calls review_ on /Roster,
        // which makes the revive offer.
        json revive = Obj(
            "Revive",
            {{"active", false},
             {"components",
              {Comp("Button",
                    {{"onClick", {{{"target", "/Roster"}, {"component", "Trainselection"}, {"call", "review_"}}}}})}}});
        // The countdown finds its parts by paths relative to its own object, so Lost must be a
        // sibling of Offer, and Count and Revive its children.
        json offer =
            Obj("Offer",
                {{"active", false},
                 {"components",
                  {Comp("counter_for_video", {{"fail_panel", "../Lost"}, {"text_", "./Count"}, {"X", "./Revive"}})}},
                 {"children", {Obj("Count", {{"components", {Comp("Text")}}}), revive}}});
        scene["objects"].push_back(Obj("Fail", {{"children", {offer, Obj("Lost", {{"active", false}})}}}));
        Load(scene);
        // The level-failed panel reports its hiding in the log.
        Find("/Canvas/LevelFailed")->AddComponent<ShownProbe>()->label = "LevelFailed";
        // Waits at most 600 frames for the service and its first video, so a start that never
        // finishes ends in the check below and not in an endless loop.
        for (int i = 0; i < 600 && !(AdService::initialized() && AdService::IsRewardedVideoAvailable(13)); ++i)
            Frames(1);
        ASSERT_TRUE(AdService::IsRewardedVideoAvailable(13));
    }
    // Opens the ordinary level-failed panel along with the offer, since hiding that panel is part
    // of what a revive does.
    void Fail() {
        Find("/Canvas/LevelFailed")->SetActive(true);
        Find("/Fail/Offer")->SetActive(true);
    }
    // The label's text, not a number of log lines: in this fixture the name hides the Count that
    // takes a line.
    std::string Count() { return Get<Text>("/Fail/Offer/Count")->text; }
    bool Shown(const std::string& path) { return Find(path)->activeSelf(); }
};

TEST_F(ReviveTest, ReviveButtonPlaysTheVideoAndAWatchedVideoRevives) {
    StartLevel();
    Fail();
    // Set by hand so that the revive has a flag to clear.
    TrainInputController::instance->isLevelFailed = true;
    EXPECT_TRUE(Shown("/Fail/Offer/Revive")) << "shown with the countdown";
    Get<Button>("/Fail/Offer/Revive")->Click();
    EXPECT_EQ(purchase_manager::reward_, 2);
    EXPECT_TRUE(AdService::screen().video);
    EXPECT_TRUE(Shown("/Canvas/LevelFailed"));
    // Changed while the video is already up, so that the request for the next one leaves a line
    // whose place in the log can be compared.
    AdSettings s = QuickSettings();
    s.noFill = {13};
    AdService::Configure(s);
    CompleteAd();
    EXPECT_FALSE(Shown("/Canvas/LevelFailed"));
    EXPECT_FALSE(TrainInputController::instance->isLevelFailed);
    const int load = IndexOf("[info] ads: no fill: no rewarded video for placement 13");
    const int revive = IndexOf("[info] probe: LevelFailed off");
    // A missing line gives -1, and any revive line would then pass the order check, so the
    // request's line has to be found first.
    ASSERT_GE(load, 0);
    EXPECT_GT(revive, load) << "the next video is requested before the reward";
}

TEST_F(ReviveTest, WithoutAPurchaseManagerTheReviveButtonDoesNothing) {
    StartLevel(false);
    Fail();
    Get<Button>("/Fail/Offer/Revive")->Click();
    EXPECT_EQ(purchase_manager::reward_, 0);
    EXPECT_FALSE(AdService::screen().video);
}

TEST_F(ReviveTest, VideoClosedEarlyLeavesTheCountdownRunning) {
    StartLevel();
    Fail();
    Seconds(1.5);
    Get<Button>("/Fail/Offer/Revive")->Click();
    std::string err;
    ASSERT_TRUE(AdService::Skip(err));
    Seconds(1);
    EXPECT_TRUE(Shown("/Canvas/LevelFailed"));
    // The countdown ran on through the video: 1.5 s before it and 1 s after make 2.5 s, when 3 is
    // showing. Another 3.7 s makes 6.2 s, just past the end at 6 s.
    EXPECT_EQ(Count(), "3");
    Seconds(3.7);
    EXPECT_TRUE(Shown("/Fail/Lost"));
    EXPECT_FALSE(Shown("/Fail/Offer"));
}

TEST_F(ReviveTest, CountdownStepsOncePerRealSecondAndThenShowsTheFailurePanel) {
    // Scale 0 must give the same steps as scale 1, since the countdown runs on real seconds.
    for (float scale : {1.0f, 0.0f}) {
        SCOPED_TRACE(scale);
        NewRun();
        StartLevel();
        AudioSource* hum = TrainInputController::instance->raceSound.get();
        ASSERT_NE(hum, nullptr);
        hum->SetVolume(0.8f);
        Time::timeScale = scale;
        Fail();
        EXPECT_EQ(hum->volume(), 0) << "the engine goes quiet with the offer";
        Frames(1);
        EXPECT_EQ(Count(), "5");
        // Half a second moves the checks to the middle of each step: 5 is read at 0.5 s, 1 at 4.5
        // s and 0 at 5.5 s, away from the moments of change.
        Seconds(0.5);
        for (const char* shown : {"5", "4", "3", "2", "1"}) {
            EXPECT_EQ(Count(), shown);
            Seconds(1);
        }
        EXPECT_EQ(Count(), "0");
        // 5.5 s in: still the offer, with 0 showing.
        EXPECT_FALSE(Shown("/Fail/Lost"));
        // Zero stays up for a full second too, so the failure panel is absent at 5.9 s and present
        // at 6.1 s.
        Seconds(0.4);
        EXPECT_FALSE(Shown("/Fail/Lost"));
        Seconds(0.2);
        EXPECT_TRUE(Shown("/Fail/Lost"));
        EXPECT_FALSE(Shown("/Fail/Offer"));
    }
}

TEST_F(ReviveTest, CountdownShownAgainGoesOnFromWhereItStopped) {
    StartLevel();
    Fail();
    Seconds(2.5);
    EXPECT_EQ(Count(), "3");
    Find("/Fail/Offer")->SetActive(false);
    // Time spent hidden does not count: the offer still shows 3 when it comes back.
    Seconds(3);
    Find("/Fail/Offer")->SetActive(true);
    Frames(1);
    EXPECT_EQ(Count(), "3");
    // The interrupted step starts over with a full second. From 3 down to the end takes four
    // seconds, so the offer is still there at 3.95 s and gone by 4.15 s.
    Seconds(1.05);
    EXPECT_EQ(Count(), "2");
    Seconds(2.9);
    EXPECT_FALSE(Shown("/Fail/Lost"));
    Seconds(0.2);
    EXPECT_TRUE(Shown("/Fail/Lost"));
}

TEST_F(ReviveTest, ExpiredCountdownShownAgainShowsZeroAndTheFailurePanelASecondLater) {
    StartLevel();
    Fail();
    Seconds(6.2);
    ASSERT_TRUE(Shown("/Fail/Lost"));
    // The panel is hidden by hand, so that seeing it again proves a second expiry.
    Find("/Fail/Lost")->SetActive(false);
    Find("/Fail/Offer")->SetActive(true);
    Frames(1);
    EXPECT_EQ(Count(), "0");
    // The count stays at 0 and does not restart from 5, so just the last second is waited out: no
    // panel at 0.8 s, there at 1.1 s.
    Seconds(0.8);
    EXPECT_FALSE(Shown("/Fail/Lost"));
    EXPECT_TRUE(Shown("/Fail/Offer"));
    Seconds(0.3);
    EXPECT_TRUE(Shown("/Fail/Lost"));
    EXPECT_FALSE(Shown("/Fail/Offer"));
}
}  // namespace
}  // namespace adstest
