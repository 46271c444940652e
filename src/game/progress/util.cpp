/*
 * Reads and writes coins, level progress and train locks as integers in PlayerPrefs, building each
 * key from the mode or train index where one is needed. Nothing is cached here, so each getter
 * asks the store again.
 */
#include "game/progress/util.h"

#include <cstdint>
#include <limits>

#include "engine/prefs/player_prefs.h"
#include "engine/reflect/reflect.h"

int Util::selectedlevel = 1;
int Util::TrainIndex = 0;

int Util::GetCoins() { return PlayerPrefs::GetInt("coins", 0); }

void Util::SetCoins(int value) { PlayerPrefs::SetInt("coins", value); }

int Util::SaturatedSum(int balance, int delta) {
    // The sum is taken in 64 bits, where two ints cannot overflow, and then clamped: 2147483647 +
    // 5 stays 2147483647 instead of turning negative.
    const int64_t sum = static_cast<int64_t>(balance) + delta;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

void Util::AddCoins(int delta) { SetCoins(SaturatedSum(GetCoins(), delta)); }

std::string Util::LevelKey(int mode) {
    switch (mode) {
        case 0:
            return "level";
        case 1:
            return "level_cargo";
        case 2:
            return "level_coil";
        case 3:
            return "level_oil";
        default:
            return "";
    }
}

int Util::GetLevel() {
    std::string key = LevelKey(CurrentMode());
    // A mode outside 0 to 3 has an empty key and reads the progress of mode 0, while SetLevel
    // ignores such a mode and so cannot overwrite that progress.
    return PlayerPrefs::GetInt(key.empty() ? "level" : key, 0);
}

void Util::SetLevel(int value) {
    std::string key = LevelKey(CurrentMode());
    if (!key.empty()) PlayerPrefs::SetInt(key, value);
}

std::string Util::TrainKey(int index) { return "train" + std::to_string(index); }

bool Util::GetTrain(int index) { return PlayerPrefs::GetInt(TrainKey(index), 1) == 1; }

void Util::SetTrain(int value, int index) { PlayerPrefs::SetInt(TrainKey(index), value); }

RR_REFLECT(Util) {
    rr::Type<Util>("Util")
        .staticField("selectedlevel", &Util::selectedlevel)
        .staticField("TrainIndex", &Util::TrainIndex);
}
