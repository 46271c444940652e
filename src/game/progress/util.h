#pragma once
// The player's lasting progress (coins, level progress per mode, train locks) lives in the prefs
// store; Util is the one place that knows its keys. It also carries the level and train chosen in
// the menu into the level scene. Level progress is kept per train mode; the mode is the menu's
// choice, which the menu hands down through `currentMode` when the game starts.
#include <string>

/// Typed access to the saved progress, and the carried level and train choice.
class Util {
public:
    /// 1-based number of the level to load, or of the level being played.
    static int selectedlevel;
    /// Index of the chosen train; indexes every per-train array of a level's roster.
    static int TrainIndex;
    /// The chosen train mode the level keys follow; the menu points it at its carried choice.
    static inline const int* currentMode = nullptr;

    /// The chosen train mode (0, passenger, while nothing points at one).
    static int CurrentMode() { return currentMode ? *currentMode : 0; }

    /// The coin balance (0 when nothing is saved).
    static int GetCoins();
    /// Stores the coin balance as given.
    static void SetCoins(int value);
    /// `balance + delta`, held at the 32-bit limits instead of wrapping round.
    static int SaturatedSum(int balance, int delta);
    /// Adds `delta` (negative to spend) to the stored balance, held at the 32-bit limits.
    static void AddCoins(int delta);
    /// Levels cleared in the current mode.
    static int GetLevel();
    /// Stores the levels cleared in the current mode; nothing for a mode outside 0 to 3.
    static void SetLevel(int value);
    /// True when train `index` is locked (saved as exactly 1, or never saved).
    static bool GetTrain(int index);
    /// Stores the lock state of train `index` (1 locked, 0 unlocked).
    static void SetTrain(int value, int index);

    /// The prefs key of a mode's level progress, or empty for a mode outside 0 to 3.
    static std::string LevelKey(int mode);
    /// The prefs key of a train's lock state.
    static std::string TrainKey(int index);
};
