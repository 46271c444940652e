#pragma once
// The daily reward: once per calendar day (local time) the player may claim an amount from a small
// ladder; each day claimed right after the one before climbs a rung, and a missed day starts the
// ladder again. What it remembers lives in the prefs store under "daily_day" (days since the epoch
// of the last claim, local time) and "daily_streak" (rungs climbed). The claim's amount is handed
// to the game, which adds it to the coin balance.
#include <functional>
#include <vector>

/// The daily reward ladder and its claim.
class DailyReward {
public:
    /// The amounts of the ladder, first day first; the last repeats once reached.
    static const std::vector<int>& Ladder();
    /// Today as a day number in local time; tests replace the clock with SetToday.
    static int Today();
    /// Makes Today() return `day` (a test clock); a negative day goes back to the real clock.
    static void SetToday(int day);
    /// True when today's reward has not been claimed yet.
    static bool CanClaim();
    /// The amount a claim today would give (0 when already claimed today).
    static int TodaysAmount();
    /// Claims today's reward: records the day and the streak and returns the amount (0, and nothing
    /// changes, when today's was claimed already).
    static int Claim();

    /// The rung of the ladder today stands on, 1 for the first: the one a claim today would pay,
    /// or the one already claimed today.
    static int LadderDay();
    /// The amount of rung `day` (1 for the first); rungs past the top pay the top amount.
    static int AmountOfDay(int day);

    /// Prefs key of the day of the last claim.
    static constexpr const char* kDayKey = "daily_day";
    /// Prefs key of the rungs climbed up to the last claim.
    static constexpr const char* kStreakKey = "daily_streak";
};
