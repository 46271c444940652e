#include "platform/rewards/daily_reward.h"

#include <climits>
#include <cstdint>
#include <ctime>

#include "engine/prefs/player_prefs.h"

namespace {

int testToday = -1;  // negative: the real clock

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, int m, int d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

enum class Standing { Fresh, Claimed, Next, Missed };

// Where today stands against the last claim. A day before the last claim (the clock set back)
// counts as claimed, so winding the clock back and forth never pays a day twice.
Standing TodayStanding() {
    if (!PlayerPrefs::HasKey(DailyReward::kDayKey)) return Standing::Fresh;
    const int64_t gap = static_cast<int64_t>(DailyReward::Today()) - PlayerPrefs::GetInt(DailyReward::kDayKey);
    if (gap <= 0) return Standing::Claimed;
    return gap == 1 ? Standing::Next : Standing::Missed;
}

int Streak() {
    const int streak = PlayerPrefs::GetInt(DailyReward::kStreakKey, 0);
    return streak < 0 ? 0 : streak;
}

}  // namespace

const std::vector<int>& DailyReward::Ladder() {
    static const std::vector<int> ladder = {50, 75, 100, 150, 200, 300, 500};
    return ladder;
}

int DailyReward::Today() {
    if (testToday >= 0) return testToday;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // The player's calendar day: midnight where they are, not in Greenwich.
    if (!localtime_r(&now, &local)) return static_cast<int>(now / 86400);
    return static_cast<int>(DaysFromCivil(local.tm_year + int64_t{1900}, local.tm_mon + 1, local.tm_mday));
}

void DailyReward::SetToday(int day) { testToday = day < 0 ? -1 : day; }

bool DailyReward::CanClaim() { return TodayStanding() != Standing::Claimed; }

int DailyReward::LadderDay() {
    switch (TodayStanding()) {
        case Standing::Fresh:
        case Standing::Missed:
            return 1;
        case Standing::Claimed:
            return Streak() < 1 ? 1 : Streak();
        case Standing::Next:
            return Streak() == INT_MAX ? INT_MAX : Streak() + 1;
    }
    return 1;
}

int DailyReward::AmountOfDay(int day) {
    const std::vector<int>& ladder = Ladder();
    if (day < 1) day = 1;
    const size_t rung = static_cast<size_t>(day) - 1;
    return ladder[rung < ladder.size() ? rung : ladder.size() - 1];
}

int DailyReward::TodaysAmount() { return CanClaim() ? AmountOfDay(LadderDay()) : 0; }

int DailyReward::Claim() {
    if (!CanClaim()) return 0;
    const int day = LadderDay();
    PlayerPrefs::SetInt(kDayKey, Today());
    PlayerPrefs::SetInt(kStreakKey, day);
    return AmountOfDay(day);
}
