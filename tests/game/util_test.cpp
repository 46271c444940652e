// Saved progress through Util: keys, defaults and the per-mode level key.
#include "game/progress/util.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/carried_state_guard.h"
#include "engine/prefs/player_prefs.h"
#include "engine/reflect/type_info.h"
#include "game/menu/ui_manager.h"

namespace {
// The tests share process-wide state, the PlayerPrefs store and statics such as
// UIManager::mode_index, so each one sets what it depends on. Most write through Util and read the
// raw key back, or the reverse, which pins the stored format as well as the round trip.
class UtilTest : public ::testing::Test {
protected:
    rrtest::CarriedStateGuard carried;  // a fresh start for every test
};

TEST_F(UtilTest, FreshStoreDefaults) {
    EXPECT_EQ(Util::GetCoins(), 0);
    for (int mode = 0; mode < 4; ++mode) {
        // GetLevel takes no mode argument; it picks its key from this static, so the mode must be
        // set before the call.
        UIManager::mode_index = mode;
        EXPECT_EQ(Util::GetLevel(), 0) << "mode " << mode;
    }
    EXPECT_TRUE(Util::GetTrain(0)) << "an unseeded train reads as locked";
    EXPECT_EQ(PlayerPrefs::GetInt("policy", 0), 0);
    // Checked after the getters above, so a getter that stored its default would show up here as a
    // key.
    EXPECT_TRUE(PlayerPrefs::Keys().empty()) << "reading writes nothing";
}

TEST_F(UtilTest, LevelKeyFollowsTheMode) {
    const struct {
        int mode;
        const char* key;
    } cases[] = {{0, "level"}, {1, "level_cargo"}, {2, "level_coil"}, {3, "level_oil"}};
    for (const auto& c : cases) {
        // Keys() is compared with a one-entry list, so the key of the previous row has to go
        // first.
        PlayerPrefs::DeleteAll();
        UIManager::mode_index = c.mode;
        Util::SetLevel(7);
        EXPECT_EQ(PlayerPrefs::Keys(), std::vector<std::string>{c.key}) << "mode " << c.mode;
        EXPECT_EQ(Util::GetLevel(), 7);
    }
}

TEST_F(UtilTest, ModeOutsideTheFourReadsPassengerAndWritesNothing) {
    // 3 differs from both the default 0 and the 9 written below, so reading 3 shows the fallback
    // to "level" and, afterwards, that the write was dropped.
    PlayerPrefs::SetInt("level", 3);
    for (int mode : {4, -1}) {
        UIManager::mode_index = mode;
        EXPECT_EQ(Util::GetLevel(), 3) << "mode " << mode;
        Util::SetLevel(9);
        EXPECT_EQ(PlayerPrefs::Keys(), std::vector<std::string>{"level"});
        EXPECT_EQ(PlayerPrefs::GetInt("level", 0), 3);
    }
}

TEST_F(UtilTest, TrainLockReadsOnlyExactlyOneAsLocked) {
    const struct {
        int stored;
        bool locked;
    } cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
    for (const auto& c : cases) {
        Util::SetTrain(c.stored, 3);
        // The fallback 99 matches no row: with swapped arguments, SetTrain(0, 3) would write
        // "train0" and this would read 99.
        EXPECT_EQ(PlayerPrefs::GetInt("train3", 99), c.stored) << "value first, index second";
        EXPECT_EQ(Util::GetTrain(3), c.locked) << "stored " << c.stored;
    }
    EXPECT_TRUE(Util::GetTrain(7)) << "never stored";
    EXPECT_EQ(Util::TrainKey(12), "train12");
}

TEST_F(UtilTest, CoinsStoreWhatTheyAreGiven) {
    Util::SetCoins(1200);
    EXPECT_EQ(Util::GetCoins(), 1200);
    Util::SetCoins(-5);  // no range check: the showroom checks before it subtracts
    EXPECT_EQ(PlayerPrefs::GetInt("coins", 0), -5);
}

// No fixture here, hence no guard: TrainIndex is put back by hand below.
TEST(CarriedGlobals, StartValuesAndSetByName) {
    // A new process starts from these; --set reaches them by name.
    EXPECT_EQ(Util::selectedlevel, 1);
    EXPECT_EQ(Util::TrainIndex, 0);
    EXPECT_FALSE(UIManager::sound_);
    std::string err;
    const rr::StaticInfo* s = rr::FindStatic("Util.TrainIndex");
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->set(2, err)) << err;
    EXPECT_EQ(Util::TrainIndex, 2);
    EXPECT_FALSE(s->set("two", err));
    EXPECT_EQ(Util::TrainIndex, 2) << "a bad value changes nothing";
    Util::TrainIndex = 0;
    ASSERT_NE(rr::FindStatic("UIManager.level_selection_on"), nullptr);
}
TEST_F(UtilTest, CoinChangesHoldAtTheIntegerLimits) {
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    // Sums past a limit stop at it: kMax - 50 plus 100 would be 50 too high and gives kMax. A
    // negative sum within range stays, as -20 + 5 = -15.
    const struct {
        int balance, delta, expected;
    } cases[] = {
        {120, 100, 220}, {800, -500, 300},   {500, -500, 0},        {kMax - 50, 100, kMax},
        {kMax, 1, kMax}, {kMax, kMax, kMax}, {kMin + 5, -10, kMin}, {-20, 5, -15},
    };
    for (const auto& c : cases) {
        PlayerPrefs::SetInt("coins", c.balance);
        Util::AddCoins(c.delta);
        EXPECT_EQ(Util::GetCoins(), c.expected) << c.balance << " + " << c.delta;
    }
}

}  // namespace
