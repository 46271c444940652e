#pragma once
// Where the game keeps what it writes for the player: prefs, log, analytics, screenshots.
#include <string>

namespace rr {

/// The player's data folder: $XDG_DATA_HOME/railrun, else ~/.local/share/railrun.
std::string DataDir();

/// Creates a folder and any missing parents (mkdir -p); true when it exists as a folder afterwards.
bool EnsureDir(const std::string& path);

/// Joins a folder and a file name with one slash.
std::string JoinPath(const std::string& dir, const std::string& name);

}  // namespace rr
