// The daily reward: one claim per local calendar day, a ladder climbed on consecutive days, and a
// clock set back never paying a day twice.
#include "platform/rewards/daily_reward.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/carried_state_guard.h"
#include "engine/prefs/player_prefs.h"

namespace {
namespace fs = std::filesystem;

class DailyRewardTest : public ::testing::Test {
protected:
    rrtest::CarriedStateGuard carried;  // a fresh start for every test
};

TEST_F(DailyRewardTest, LadderIsSmallAndClimbs) {
    const std::vector<int>& ladder = DailyReward::Ladder();
    ASSERT_GE(ladder.size(), 2u);
    for (size_t i = 0; i < ladder.size(); ++i) {
        EXPECT_GT(ladder[i], 0);
        if (i > 0) {
            EXPECT_GT(ladder[i], ladder[i - 1]) << "rung " << i + 1;
        }
        EXPECT_EQ(DailyReward::AmountOfDay(static_cast<int>(i) + 1), ladder[i]);
    }
    EXPECT_EQ(DailyReward::AmountOfDay(static_cast<int>(ladder.size()) + 5), ladder.back());
    EXPECT_EQ(DailyReward::AmountOfDay(INT_MAX), ladder.back());
}

struct Attempt {
    int day;     // what the clock says
    int amount;  // what a claim pays then (0: nothing)
};

struct Sequence {
    const char* name;
    std::vector<Attempt> attempts;
};

TEST_F(DailyRewardTest, ClaimsOverSequencesOfDays) {
    const std::vector<Sequence> sequences = {
        {"first claim", {{20000, 50}}},
        {"first claim on the epoch's own day", {{0, 50}, {0, 0}, {1, 75}}},
        {"same day twice", {{20000, 50}, {20000, 0}, {20000, 0}}},
        {"next days climb", {{20000, 50}, {20001, 75}, {20002, 100}, {20003, 150}}},
        {"a missed day restarts", {{20000, 50}, {20001, 75}, {20002, 100}, {20004, 50}, {20005, 75}}},
        {"a long absence restarts", {{20000, 50}, {20001, 75}, {21000, 50}}},
        {"top of the ladder repeats",
         {{20000, 50},
          {20001, 75},
          {20002, 100},
          {20003, 150},
          {20004, 200},
          {20005, 300},
          {20006, 500},
          {20007, 500},
          {20008, 500},
          {20008, 0},
          {20009, 500}}},
        {"missing a day at the top restarts",
         {{20000, 50},
          {20001, 75},
          {20002, 100},
          {20003, 150},
          {20004, 200},
          {20005, 300},
          {20006, 500},
          {20007, 500},
          {20009, 50}}},
        {"clock set back pays nothing until past the last claim",
         {{20000, 50}, {20001, 75}, {19999, 0}, {20000, 0}, {20001, 0}, {20002, 100}}},
        {"clock set back far, then a missed day", {{20000, 50}, {100, 0}, {20002, 50}}},
        {"clock set ahead then back", {{20000, 50}, {20010, 50}, {20001, 0}, {20005, 0}, {20011, 75}}},
    };
    for (const Sequence& seq : sequences) {
        PlayerPrefs::DeleteAll();
        int total = 0;
        for (size_t i = 0; i < seq.attempts.size(); ++i) {
            const Attempt& a = seq.attempts[i];
            SCOPED_TRACE(std::string(seq.name) + ", attempt " + std::to_string(i + 1) + " on day " +
                         std::to_string(a.day));
            DailyReward::SetToday(a.day);
            ASSERT_EQ(DailyReward::Today(), a.day);
            EXPECT_EQ(DailyReward::CanClaim(), a.amount > 0);
            EXPECT_EQ(DailyReward::TodaysAmount(), a.amount);
            const int lastDay = PlayerPrefs::GetInt(DailyReward::kDayKey, -1);
            const int paid = DailyReward::Claim();
            EXPECT_EQ(paid, a.amount);
            total += paid;
            // Whatever was paid, today is now claimed and nothing more is on offer.
            EXPECT_FALSE(DailyReward::CanClaim());
            EXPECT_EQ(DailyReward::TodaysAmount(), 0);
            EXPECT_EQ(DailyReward::Claim(), 0);
            // The ladder day shown after a claim pays what was just claimed.
            if (paid > 0) {
                EXPECT_EQ(DailyReward::AmountOfDay(DailyReward::LadderDay()), paid);
                EXPECT_EQ(PlayerPrefs::GetInt(DailyReward::kDayKey, -1), a.day);
                EXPECT_EQ(PlayerPrefs::GetInt(DailyReward::kStreakKey, -1), DailyReward::LadderDay());
            } else {
                EXPECT_EQ(PlayerPrefs::GetInt(DailyReward::kDayKey, -1), lastDay) << "a refused claim changes nothing";
            }
        }
        int expected = 0;
        for (const Attempt& a : seq.attempts) expected += a.amount;
        EXPECT_EQ(total, expected) << seq.name;
    }
}

TEST_F(DailyRewardTest, StreakAndDayAreWhatThePrefsHold) {
    // A saved state from an earlier run, including values a hand-edited file might hold.
    const struct {
        const char* what;
        int savedDay;
        int savedStreak;
        int today;
        int ladderDay;
        int amount;
    } cases[] = {
        {"third day of a streak", 500, 2, 501, 3, 100},
        {"claimed today already", 500, 4, 500, 4, 0},
        {"streak far past the top", 500, 40, 501, 41, 500},
        {"streak at the 32-bit limit", 500, INT_MAX, 501, INT_MAX, 500},
        {"negative streak counts as none", 500, -7, 501, 1, 50},
        {"streak broken by two days", 500, 5, 503, 1, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt(DailyReward::kDayKey, c.savedDay);
        PlayerPrefs::SetInt(DailyReward::kStreakKey, c.savedStreak);
        DailyReward::SetToday(c.today);
        EXPECT_EQ(DailyReward::LadderDay(), c.ladderDay);
        EXPECT_EQ(DailyReward::Claim(), c.amount);
        EXPECT_EQ(PlayerPrefs::GetInt(DailyReward::kStreakKey), c.amount > 0 ? c.ladderDay : c.savedStreak);
    }
}

TEST_F(DailyRewardTest, ClaimSurvivesARestartOfTheGame) {
    fs::path dir = fs::temp_directory_path() / ("rr_daily_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    PlayerPrefs::Open(dir.string());
    DailyReward::SetToday(700);
    EXPECT_EQ(DailyReward::Claim(), 50);
    PlayerPrefs::Close();  // the game quits
    EXPECT_TRUE(DailyReward::CanClaim()) << "an empty store has nothing claimed";
    PlayerPrefs::Open(dir.string());  // and starts again the same day
    EXPECT_EQ(DailyReward::Claim(), 0);
    DailyReward::SetToday(701);
    EXPECT_EQ(DailyReward::Claim(), 75);
    PlayerPrefs::Close();
    fs::remove_all(dir);
}

// Today() under the time zone `tz` (a POSIX zone string, so no zone files are needed).
int TodayIn(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
    return DailyReward::Today();
}

TEST_F(DailyRewardTest, RealClockCountsLocalCalendarDays) {
    const char* saved = std::getenv("TZ");
    const std::string savedTz = saved ? saved : "";
    DailyReward::SetToday(5);
    DailyReward::SetToday(-1);  // back to the real clock
    const long long utcDay = static_cast<long long>(std::time(nullptr)) / 86400;
    const int utc = TodayIn("UTC0");
    // Fourteen hours east and twelve west of Greenwich are 26 hours apart: never the same date.
    const int east = TodayIn("RRE-14");
    const int west = TodayIn("RRW+12");
    if (saved)
        setenv("TZ", savedTz.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    // The clock may pass midnight between the readings.
    EXPECT_GE(utc, utcDay);
    EXPECT_LE(utc, utcDay + 1);
    EXPECT_GE(east - west, 1);
    EXPECT_LE(east - west, 2);
    EXPECT_GE(east, utc);
    EXPECT_LE(west, utc);
}

}  // namespace
