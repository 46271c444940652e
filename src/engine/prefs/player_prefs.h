#pragma once
// The player's persistent store: 32-bit integers by name. Writes are visible at once; the world
// flushes them at the end of the frame in which they happened. The file is replaced atomically
// and the previous good copy is kept as a backup, so a crash or a damaged file loses at most the
// last frame's changes. Without Open the store lives in memory only.
#include <string>
#include <vector>

/// Player preferences.
class PlayerPrefs {
public:
    /// The value stored under key, or defaultValue when there is none.
    static int GetInt(const std::string& key, int defaultValue = 0);
    /// Stores value under key (saved at the end of this frame).
    static void SetInt(const std::string& key, int value);
    /// True when a value is stored under key.
    static bool HasKey(const std::string& key);
    /// Removes key and its value.
    static void DeleteKey(const std::string& key);
    /// Removes every key.
    static void DeleteAll();
    /// Writes the store now; false when the folder cannot be written (the values stay in memory).
    static bool Save();
    /// Every key, sorted.
    static std::vector<std::string> Keys();

    /// Uses the prefs file in dir (created when missing), loading what it holds. Pending changes of
    /// a folder opened before are saved there first.
    static void Open(const std::string& dir);
    /// Saves pending changes and goes back to an empty store in memory only.
    static void Close();
    /// Goes back to an empty store in memory only without writing anything (a new process; tests).
    static void Reset();
    /// The prefs file in use, or empty when the store is in memory only.
    static std::string Path();
    /// The folder of the prefs file in use (the player's data folder), or empty when in memory only.
    static std::string Dir();

    /// End of frame: writes the store if it changed.
    static void FlushIfDirty();

    /// Name of the prefs file inside its folder.
    static constexpr const char* kFileName = "prefs.json";
    /// Suffix of the previous good copy.
    static constexpr const char* kBackupSuffix = ".bak";
    /// Suffix of a file that could not be read and was set aside.
    static constexpr const char* kDamagedSuffix = ".damaged";
};
