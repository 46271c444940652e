#pragma once
// The persistent integer key-value store. (Filled in by the prefs module.)

/// Player preferences.
class PlayerPrefs {
public:
    /// End of frame: writes the store if it changed.
    static void FlushIfDirty();
};
