// The daily reward panel on a canvas: its claim button pays today's amount into the coin balance
// once a day, and the panel shows the button or the "come back tomorrow" note as the day stands.
#include "game/progress/daily_reward_panel.h"

#include <gtest/gtest.h>

#include <climits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/carried_state_guard.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/prefs/player_prefs.h"
#include "engine/scene/path_resolver.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/world/world.h"
#include "game/progress/util.h"
#include "platform/rewards/daily_reward.h"

namespace {
using nlohmann::json;

const char* kPanel = "/Canvas/Daily";
const char* kButton = "/Canvas/Daily/Claim";
const char* kNote = "/Canvas/Daily/Claimed";

json Label(const std::string& name, const std::string& text = "") {
    return {{"name", name}, {"components", {{{"type", "Text"}, {"text", text}, {"raycastTarget", false}}}}};
}

// The panel as a menu would hold it; the button calls the panel's Claim from scene data.
json PanelScene(bool withCoins) {
    json button = {{"name", "Claim"},
                   {"rect",
                    {{"anchorMin", {0.5, 0.5}},
                     {"anchorMax", {0.5, 0.5}},
                     {"anchoredPosition", {0, -200}},
                     {"sizeDelta", {300, 120}}}},
                   {"components",
                    {{{"type", "Image"}},
                     {{"type", "Button"},
                      {"onClick", {{{"target", kPanel}, {"component", "DailyRewardPanel"}, {"call", "Claim"}}}}}}}};
    json panel = {{"type", "DailyRewardPanel"},
                  {"amountText", "./Amount"},
                  {"dayText", "./Day"},
                  {"claimButton", "./Claim"},
                  {"claimedNote", "./Claimed"}};
    if (withCoins) panel["coinsText"] = "/Canvas/Coins";
    json daily = {{"name", "Daily"},
                  {"components", {panel}},
                  {"children", {Label("Amount"), Label("Day"), button, Label("Claimed", "Come back tomorrow")}}};
    return {{"objects",
             {{{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", {daily, Label("Coins")}}}}}};
}

class DailyRewardPanelTest : public ::testing::Test {
protected:
    void Load(bool withCoins = true) {
        std::vector<std::string> errors;
        bool ok = rr::LoadSceneJson(PanelScene(withCoins), "daily.json", errors);
        std::string all;
        for (auto& e : errors) all += e + "\n";
        ASSERT_TRUE(ok) << all;
        world.RunFrames(1);
    }
    GameObject* Obj(const std::string& p) {
        std::string err;
        GameObject* g = rr::ResolvePath(p, nullptr, nullptr, err);
        EXPECT_NE(g, nullptr) << p << ": " << err;
        return g;
    }
    std::string TextOf(const std::string& p) { return Obj(p)->GetComponent<Text>()->text; }
    DailyRewardPanel* Panel() { return Obj(kPanel)->GetComponent<DailyRewardPanel>(); }
    // Closes and opens the panel again, as the menu does when the player comes back to it.
    void Reopen() {
        Obj(kPanel)->SetActive(false);
        world.RunFrames(1);
        Obj(kPanel)->SetActive(true);
        world.RunFrames(1);
    }
    void TapClaim() {
        const Vec2 at = RectTransform::ScreenRectOf(Obj(kButton)).center();
        Input::QueuePointer(0, PointerPhase::Down, at);
        world.RunFrames(1);
        Input::QueuePointer(0, PointerPhase::Up, at);
        world.RunFrames(1);
    }
    void ExpectShows(const std::string& amount, const std::string& day, bool button, int coins) {
        EXPECT_EQ(TextOf("/Canvas/Daily/Amount"), amount);
        EXPECT_EQ(TextOf("/Canvas/Daily/Day"), day);
        EXPECT_EQ(Obj(kButton)->activeSelf(), button);
        EXPECT_EQ(Obj(kNote)->activeSelf(), !button);
        EXPECT_EQ(TextOf(kNote), "Come back tomorrow");
        EXPECT_EQ(TextOf("/Canvas/Coins"), std::to_string(coins));
        EXPECT_EQ(Util::GetCoins(), coins);
    }
    rrtest::CarriedStateGuard carried;  // before the world: reset before it is built and after it is gone
    World world;
};

TEST_F(DailyRewardPanelTest, ClaimPaysIntoTheCoinsOnceADay) {
    struct Visit {
        int day;
        bool offered;        // the claim button is up on opening
        int taps;            // claims tried that day
        const char* amount;  // shown on opening
        const char* ladder;  // shown on opening
        int coinsAfter;
    };
    const Visit visits[] = {
        {900, true, 1, "+50", "Day 1", 1050},
        {900, false, 2, "+50", "Day 1", 1050},  // claimed already: the note, and nothing paid
        {901, true, 3, "+75", "Day 2", 1125},
        {902, true, 0, "+100", "Day 3", 1125},  // seen but not claimed
        {904, true, 1, "+50", "Day 1", 1175},   // a missed day starts again
        {903, false, 1, "+50", "Day 1", 1175},  // the clock set back pays nothing
        {905, true, 1, "+75", "Day 2", 1250},
    };
    Util::SetCoins(1000);
    DailyReward::SetToday(visits[0].day);
    Load();
    int coins = 1000;
    for (const Visit& v : visits) {
        SCOPED_TRACE("day " + std::to_string(v.day));
        DailyReward::SetToday(v.day);
        Reopen();
        ExpectShows(v.amount, v.ladder, v.offered, coins);
        for (int i = 0; i < v.taps; ++i) {
            if (Obj(kButton)->activeSelf()) {
                TapClaim();
            } else {
                Panel()->Claim();  // with the button hidden a stray call must pay nothing either
            }
        }
        coins = v.coinsAfter;
        // After a claim the panel keeps the day's amount and turns to the note.
        ExpectShows(v.amount, v.ladder, v.offered && v.taps == 0, coins);
    }
}

TEST_F(DailyRewardPanelTest, OpeningShowsTheButtonOnlyWhileTheRewardWaits) {
    DailyReward::SetToday(50);
    PlayerPrefs::SetInt(DailyReward::kDayKey, 49);
    PlayerPrefs::SetInt(DailyReward::kStreakKey, 6);
    Load();
    ExpectShows("+500", "Day 7", true, 0);
    TapClaim();
    ExpectShows("+500", "Day 7", false, 500);
    // Claimed elsewhere (say, another panel) while this one was closed: it opens on the note.
    DailyReward::SetToday(51);
    DailyReward::Claim();
    Reopen();
    ExpectShows("+500", "Day 8", false, 500);
}

TEST_F(DailyRewardPanelTest, CoinsSaturateAtTheTopOfTheBalance) {
    const struct {
        int start;
        int expected;
    } cases[] = {{INT_MAX - 10, INT_MAX}, {INT_MAX, INT_MAX}, {INT_MAX - 50, INT_MAX}, {INT_MAX - 51, INT_MAX - 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.start));
        PlayerPrefs::DeleteAll();
        Util::SetCoins(c.start);
        DailyReward::SetToday(10);
        Load();
        Panel()->Claim();
        EXPECT_EQ(Util::GetCoins(), c.expected);
        EXPECT_EQ(TextOf("/Canvas/Coins"), std::to_string(c.expected));
        world.UnloadCurrentScene();
    }
}

TEST_F(DailyRewardPanelTest, WorksWithoutACoinsText) {
    Util::SetCoins(7);
    DailyReward::SetToday(3);
    Load(false);
    Panel()->Claim();
    EXPECT_EQ(Util::GetCoins(), 57);
    EXPECT_EQ(TextOf("/Canvas/Coins"), "") << "a text the panel was not given stays untouched";
    EXPECT_FALSE(Obj(kButton)->activeSelf());
    EXPECT_TRUE(Obj(kNote)->activeSelf());
}

}  // namespace
