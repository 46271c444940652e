// The showroom: first-run seeding of the train locks, the train on show, buying with coins, the
// bought-train refresh, liveries, indices outside the scene's arrays, and the train buttons.
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/menu/train_selection_button.h"
#include "game/progress/util.h"
#include "menu_fixture.h"

namespace menutest {
namespace {
// The tests write PlayerPrefs, tap buttons or call the menu's handlers, then read the outcome back
// from the scene objects, the statics of UIManager and Util, the store and the log. Where a button
// or label is refreshed per frame, a test has to run Frames before it looks.
class ShowroomTest : public MenuTest {
protected:
    /// Starts the menu and opens the showroom, as the level selection's continue button does.
    void OpenShowroom(const MenuShape& shape = {}) {
        Start(shape);
        Menu()->LevelSelect();
        Frames(1);
    }
    std::string PriceText() { return Get<Text>(path::kPrice)->text; }
    // True while the train's button still shows its lock, which is the case for a train not yet
    // bought.
    bool Padlock(int t) { return Shown(path::TrainButton(t) + "/Lock"); }
};

// The lookup's error text is dropped, so a failed lookup shows up only in the comparisons that use
// the result.
std::shared_ptr<Texture> Named(const std::string& name) {
    std::string err;
    return rr::AssetTraits<Texture>::Find(name, err);
}

TEST_F(ShowroomTest, FirstRunSeedsTheLocksFromTheTableAndLaterStartsReadThemBack) {
    Start();
    // The default of -1 tells a missing key from a stored 0, which means unlocked.
    EXPECT_EQ(PlayerPrefs::GetInt("train0", -1), 0);
    for (int t = 1; t <= 5; ++t) EXPECT_EQ(PlayerPrefs::GetInt("train" + std::to_string(t), -1), 1) << t;
    // This key marks the seeding as done; a start that finds it set reads the stored locks instead
    // of seeding them.
    EXPECT_EQ(PlayerPrefs::GetInt("setValues"), 1);
    EXPECT_FALSE(Debug::HasLine("[info] caling"));
    // Train 0 is on show: owned, so the select button and the "Owned" label.
    EXPECT_TRUE(Shown(path::kSelect));
    EXPECT_FALSE(Shown(path::kBuy));
    EXPECT_EQ(PriceText(), "Owned");
    const std::vector<TrainsStore> table = ShowroomTable();
    for (int t = 1; t <= 5; ++t) {
        SCOPED_TRACE(t);
        Menu()->TrainSelectionBtn(t);
        // The price label follows the buttons on a frame update, so it is read only after one has
        // run.
        Frames(1);
        EXPECT_FALSE(Shown(path::kSelect));
        EXPECT_TRUE(Shown(path::kBuy));
        EXPECT_EQ(PriceText(), std::to_string(table[static_cast<size_t>(t)].price));
    }

    // A later visit: the stored locks win over the table's flags, and nothing is seeded again.
    Unload();
    // The table still has train 3 locked, so an unlocked row after the restart can only have come
    // from the store.
    PlayerPrefs::SetInt("train3", 0);
    // Cleared so that the line looked for below must come from the second start.
    Debug::ClearLines();
    Start();
    EXPECT_TRUE(Debug::HasLine("[info] caling"));
    const std::vector<TrainsStore>& rows = Menu()->trains;
    ASSERT_EQ(rows.size(), 6u);
    // Locked is expected for 1, 2, 4 and 5: train 0 was seeded as owned and train 3 was unlocked
    // by hand above.
    for (int t = 0; t < 6; ++t) EXPECT_EQ(rows[static_cast<size_t>(t)].isLocked, t != 0 && t != 3) << t;
    EXPECT_EQ(PlayerPrefs::GetInt("train3", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("train1", -1), 1);
}

TEST_F(ShowroomTest, BuyingTrainTwoNeedsTheWholePrice) {
    // Against a price of 500: 800 leaves 300, exactly 500 is enough and leaves 0, and 499 is one
    // coin short, so the balance stays whole.
    const struct {
        int balance;
        bool bought;
        int after;
    } cases[] = {{800, true, 300}, {500, true, 0}, {499, false, 499}};
    MenuShape shape;
    shape.trains[2].price = 500;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.balance);
        Unload();
        // The store has to be emptied before the menu starts, or the lock and the bought mark from
        // the previous case would be read back and train 2 would already be owned.
        PlayerPrefs::DeleteAll();
        Debug::ClearLines();
        OpenShowroom(shape);
        PlayerPrefs::SetInt("coins", c.balance);
        Tap(path::TrainButton(2));
        ASSERT_EQ(UIManager::current_train, 2);
        ASSERT_TRUE(Shown(path::kBuy));
        // A notice already up from an earlier refusal, part-way through its timer.
        Obj(path::kNotEnough)->SetActive(true);
        // Sixty frames move the bar past 0.15, which makes a restarted timer (below 0.01)
        // distinguishable from one left running.
        Frames(60);
        Image* noticeBar = Get<Image>(std::string(path::kNotEnough) + "/Bar");
        ASSERT_GT(noticeBar->fillAmount(), 0.15f);

        Tap(path::kBuy);
        EXPECT_EQ(Util::GetCoins(), c.after);
        EXPECT_EQ(PlayerPrefs::GetInt("train2", -1), c.bought ? 0 : 1);
        EXPECT_EQ(PlayerPrefs::GetInt("Vehicle2", 0), c.bought ? 1 : 0);
        // GetInt with a default of 0 cannot tell a missing key from a stored 0; HasKey shows that
        // a refusal writes no mark at all.
        EXPECT_EQ(PlayerPrefs::HasKey("Vehicle2"), c.bought);
        EXPECT_EQ(Padlock(2), !c.bought);
        EXPECT_TRUE(Padlock(3)) << "only the bought train's padlock goes";
        EXPECT_EQ(Shown(path::kSelect), c.bought);
        EXPECT_EQ(Shown(path::kBuy), !c.bought);
        EXPECT_EQ(PriceText(), c.bought ? "Owned" : "500");
        EXPECT_EQ(Debug::HasLine("[info] not enough price"), !c.bought);
        EXPECT_TRUE(Shown(path::kNotEnough));
        if (c.bought) {
            EXPECT_GT(noticeBar->fillAmount(), 0.15f) << "a purchase leaves the notice alone";
        } else {
            EXPECT_LT(noticeBar->fillAmount(), 0.01f) << "a refusal starts the notice over";
        }
        // Holds for the refused case too: a train that could not be paid for stays on show.
        EXPECT_EQ(Util::TrainIndex, 2);
    }
}

TEST_F(ShowroomTest, PurchasesSaturateInsteadOfWrappingRound) {
    // Broken tables whose prices pay the player.
    const struct {
        // Paying a negative price adds coins. 2000000000 + 2000000000 and 5 + 2147483648 both pass
        // the int limit and stop at 2147483647; 2147483600 + 100 is over by 53 and stops there
        // too. From -5 the sum is 2147483643, which fits and must come out exact, so the
        // subtraction cannot simply negate the price as an int: the lowest int has no positive
        // counterpart.
        int price;
        int balance;
        int after;
    } cases[] = {{-2000000000, 2000000000, 2147483647},
                 {-2147483647 - 1, 5, 2147483647},
                 {-2147483647 - 1, -5, 2147483643},
                 {-100, 2147483600, 2147483647}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.price) + " from " + std::to_string(c.balance));
        Unload();
        MenuShape shape;
        shape.trains[1].price = c.price;
        OpenShowroom(shape);
        PlayerPrefs::SetInt("coins", c.balance);
        // Selecting comes first because the purchase works on the index and price that the
        // selection leaves in the menu.
        Menu()->TrainSelectionBtn(1);
        Menu()->TrainPurchaseBtn();
        EXPECT_EQ(Util::GetCoins(), c.after);
        EXPECT_EQ(PlayerPrefs::GetInt("train1", -1), 0);
    }
}

TEST_F(ShowroomTest, EveryTrainShowsItsRowAndOnlyOwnedOnesCanBeSelected) {
    OpenShowroom();
    // Written after the menu has started, so the locks read at start are not enough here:
    // selecting a train has to look at the store again.
    PlayerPrefs::SetInt("train4", 0);  // train 4 bought in an earlier visit
    UIManager* menu = Menu();
    const std::vector<TrainsStore> table = ShowroomTable();
    // Owned and locked trains are mixed so that the select and buy buttons must swap in both
    // directions. Train 3 comes last, and the return visit below expects to find it.
    for (int t : {4, 5, 1, 0, 3}) {
        SCOPED_TRACE(t);
        const TrainsStore& row = table[static_cast<size_t>(t)];
        const bool owned = t == 0 || t == 4;
        Tap(path::TrainButton(t));
        EXPECT_EQ(Util::TrainIndex, t) << "shown, locked or not";
        EXPECT_EQ(UIManager::current_train, t);
        EXPECT_EQ(menu->currTrainIndex, t);
        EXPECT_EQ(menu->currTrainPrice, row.price);
        EXPECT_EQ(PriceText(), owned ? "Owned" : std::to_string(row.price));
        EXPECT_FLOAT_EQ(Get<Image>(std::string(path::kShowroom) + "/Speed")->fillAmount(), row.speed);
        EXPECT_FLOAT_EQ(Get<Image>(std::string(path::kShowroom) + "/Grip")->fillAmount(), row.Grip);
        EXPECT_FLOAT_EQ(Get<Image>(std::string(path::kShowroom) + "/Accel")->fillAmount(), row.Acceleration);
        EXPECT_EQ(Shown(path::kSelect), owned);
        EXPECT_EQ(Shown(path::kBuy), !owned);
        // Checking all six shows that the previous train's object is put away as well as the new
        // one brought up.
        for (int e = 0; e < 6; ++e) EXPECT_EQ(Shown("/Showroom/Extras/E" + std::to_string(e)), e == t) << e;
        EXPECT_EQ(menu->storeCamera->target.get(), Obj("/Showroom/Views/V" + std::to_string(t))->transform());
    }

    // Out to the level selection and back in: the showroom is as it was left.
    menu->BackTrainBtn();
    Frames(1);
    menu->LevelSelect();
    Frames(1);
    EXPECT_EQ(Util::TrainIndex, 3);
    EXPECT_FALSE(Shown(path::kSelect));
    EXPECT_TRUE(Shown(path::kBuy));
    EXPECT_EQ(PriceText(), "1000");
}

TEST_F(ShowroomTest, ABoughtMarkShowsTheSelectButtonOnTheNextFrameAndOwnedOnTheOneAfter) {
    OpenShowroom();
    // Bought in a run whose lock write did not reach the store: the bought mark still counts.
    PlayerPrefs::SetInt("Vehicle3", 1);
    Menu()->TrainSelectionBtn(3);
    // No frame has run since the selection, so only the stored lock counts, and it still says
    // locked.
    EXPECT_TRUE(Shown(path::kBuy));
    Frames(1);
    EXPECT_TRUE(Shown(path::kSelect));
    EXPECT_FALSE(Shown(path::kBuy));
    EXPECT_EQ(PriceText(), "1000") << "the label looks at the select button before the mark is read";
    Frames(1);
    EXPECT_EQ(PriceText(), "Owned");
    Menu()->TrainSelectionBtn(2);
    Frames(1);
    EXPECT_TRUE(Shown(path::kBuy)) << "a mark of another train does not count";
}

TEST_F(ShowroomTest, TheBalanceShowsOnEveryCoinTextEachFrame) {
    MenuShape shape;
    shape.holes = true;
    // Set before the start, so the first text shown must already come from the store.
    PlayerPrefs::SetInt("coins", 70);
    Start(shape);
    EXPECT_EQ(Get<Text>(std::string(path::kMain) + "/Coins")->text, "70");
    PlayerPrefs::SetInt("coins", 1234);  // a daily reward, a rewarded offer
    Frames(1);
    EXPECT_EQ(Get<Text>(std::string(path::kMain) + "/Coins")->text, "1234");
    // The showroom has not been opened in this test, yet its text is kept up to date as well.
    EXPECT_EQ(Get<Text>(std::string(path::kShowroom) + "/Coins")->text, "1234");
}

TEST_F(ShowroomTest, LiveryTwoOnTrainThreeRepaintsOnlyTrainThree) {
    OpenShowroom();
    auto body3 = Material::Get(BodyMaterial(3)), bogie3 = Material::Get(BogieMaterial(3));
    auto body2 = Material::Get(BodyMaterial(2));
    // Emptied first, so a repaint that strayed to train 2 would leave a texture behind and fail
    // the check further down.
    body2->SetTexture(Material::kMainTex, nullptr);
    Tap(path::TrainButton(3));
    Menu()->change_train_texture(2);
    EXPECT_EQ(UIManager::texture_index, 2);
    EXPECT_EQ(body3->mainTexture, Named(BodyLivery(2)));
    EXPECT_EQ(bogie3->mainTexture, Named(BogieLivery(2)));
    // Without this, the checks above would also pass if both liveries resolved to the same
    // texture, or to none.
    EXPECT_NE(Named(BodyLivery(2)), Named(BodyLivery(1)));
    EXPECT_EQ(body2->mainTexture, nullptr);
    Menu()->change_train_texture(0);
    EXPECT_EQ(body3->mainTexture, Named(BodyLivery(0)));
    EXPECT_EQ(UIManager::texture_index, 0);
}

TEST_F(ShowroomTest, TrainIndicesOutsideTheTableAreLoggedAndShowTrainZero) {
    OpenShowroom();
    // The table has rows 0 to 5, so -1 and 6 lie just outside either end and 99 far beyond.
    for (int bad : {-1, 6, 99}) {
        SCOPED_TRACE(bad);
        // Starting from train 2 on every pass makes the fall back to train 0 visible; otherwise
        // the state of the previous pass would satisfy the checks.
        Menu()->TrainSelectionBtn(2);
        Debug::ClearLines();
        Menu()->TrainSelectionBtn(bad);
        EXPECT_TRUE(Debug::HasLine("[error] the showroom has no train " + std::to_string(bad) + "; showing train 0"));
        EXPECT_TRUE(Debug::HasLine("[info] train index0"));
        EXPECT_EQ(UIManager::current_train, 0);
        EXPECT_EQ(Util::TrainIndex, 0);
        EXPECT_EQ(Menu()->currTrainIndex, 0);
        EXPECT_EQ(Menu()->currTrainPrice, 0);
        EXPECT_TRUE(Shown("/Showroom/Extras/E0"));
        EXPECT_FALSE(Shown("/Showroom/Extras/E2"));
        EXPECT_TRUE(Shown(path::kSelect));
    }
    // A purchase of a train on show that the table does not hold buys nothing else.
    PlayerPrefs::SetInt("coins", 100);
    // Set directly, since TrainSelectionBtn would turn 42 into 0 before the purchase saw it. With
    // a price of 0 against 100 coins, lack of money cannot be what stops it.
    Menu()->currTrainIndex = 42;
    Menu()->currTrainPrice = 0;
    Debug::ClearLines();
    Menu()->TrainPurchaseBtn();
    EXPECT_TRUE(Debug::HasLine("[error] the showroom has no train 42; showing train 0"));
    EXPECT_FALSE(PlayerPrefs::HasKey("train42"));
    EXPECT_EQ(Util::TrainIndex, 0);
}

TEST_F(ShowroomTest, LiveryIndicesOutsideTheTexturesAreLoggedAndUseLiveryZero) {
    OpenShowroom();
    Menu()->TrainSelectionBtn(1);
    auto body1 = Material::Get(BodyMaterial(1)), bogie1 = Material::Get(BogieMaterial(1));
    // Liveries run from 0 to 2, so 3 is the first index past the end.
    for (int bad : {-1, 3, 50}) {
        SCOPED_TRACE(bad);
        // Emptied on each pass so that the texture found afterwards was painted by this call.
        body1->SetTexture(Material::kMainTex, nullptr);
        Debug::ClearLines();
        Menu()->change_train_texture(bad);
        EXPECT_TRUE(
            Debug::HasLine("[error] showroom train 1 has no livery " + std::to_string(bad) + "; using livery 0"));
        EXPECT_EQ(UIManager::texture_index, 0);
        EXPECT_EQ(body1->mainTexture, Named(BodyLivery(0)));
        EXPECT_EQ(bogie1->mainTexture, Named(BogieLivery(0)));
    }
}

TEST_F(ShowroomTest, EmptyEntriesInTheArraysAreSkipped) {
    MenuShape shape;
    shape.holes = true;  // the last train has no viewpoint and no per-train object; materials have gaps
    OpenShowroom(shape);
    // Train 4 gives the camera a known target and brings up its own object, which must be put away
    // for train 5 although nothing replaces it.
    Menu()->TrainSelectionBtn(4);
    Transform* before = Menu()->storeCamera->target.get();
    Menu()->TrainSelectionBtn(5);
    EXPECT_EQ(Util::TrainIndex, 5);
    EXPECT_EQ(Menu()->storeCamera->target.get(), before) << "no viewpoint: the camera keeps its target";
    for (int e = 0; e < 6; ++e) EXPECT_FALSE(Shown("/Showroom/Extras/E" + std::to_string(e))) << e;
    Menu()->change_train_texture(1);
    // A gap in the materials must be stepped over, not end the repaint: both of the train's
    // materials still get the livery.
    EXPECT_EQ(Material::Get(BodyMaterial(5))->mainTexture, Named(BodyLivery(1)));
    EXPECT_EQ(Material::Get(BogieMaterial(5))->mainTexture, Named(BogieLivery(1)));
    Frames(1);
    EXPECT_EQ(Get<Text>(std::string(path::kShowroom) + "/Coins")->text, "0");
}

TEST_F(ShowroomTest, TrainButtonsKeepOneHighlightAndListenOnce) {
    // With this key set, the start does not seed the locks, which would overwrite the unlocked
    // train 2 below.
    PlayerPrefs::SetInt("setValues", 1);
    PlayerPrefs::SetInt("train0", 0);
    PlayerPrefs::SetInt("train2", 0);  // bought before
    OpenShowroom();
    auto glow = [&](int t) { return Get<Image>(path::TrainButton(t) + "/Glow"); };
    // Counts the lit buttons, so the checks catch an old highlight left on as well as a missing
    // one.
    auto lit = [&] {
        int n = 0;
        for (int t = 0; t < 6; ++t) n += glow(t)->enabled() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(TrainSelectionButton::instance.get(), Get<TrainSelectionButton>(path::TrainButton(5)));
    EXPECT_FALSE(Padlock(0));
    EXPECT_FALSE(Padlock(2));
    // No lock was stored for train 1 here, and it still counts as locked.
    EXPECT_TRUE(Padlock(1));
    // The repeated 1 presses a button that is already lit, which must stay lit.
    for (int t : {3, 1, 1, 4}) {
        SCOPED_TRACE(t);
        Tap(path::TrainButton(t));
        EXPECT_TRUE(glow(t)->enabled());
        EXPECT_EQ(lit(), 1);
        EXPECT_EQ(Menu()->TrainSelectionImg.get(), glow(t));
    }
    // The showroom shown again (twice): each button still answers a press once.
    for (int i = 0; i < 2; ++i) {
        Menu()->BackTrainBtn();
        Frames(1);
        Menu()->LevelSelect();
        Frames(1);
    }
    // The showroom has been opened three times by now; adding a listener at each showing without
    // removing the old one would give 3.
    for (int t = 0; t < 6; ++t) EXPECT_EQ(Get<Button>(path::TrainButton(t))->listenerCount(), 1u) << t;
    Tap(path::TrainButton(2));
    EXPECT_EQ(lit(), 1);
    EXPECT_EQ(Menu()->TrainSelectionImg.get(), glow(2));
}
}  // namespace
}  // namespace menutest
