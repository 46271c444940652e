#pragma once
// The debug log: one line per message, "[info] text" or "[error] text", written to the log file
// and echoed to stderr with --verbose. None of it is shown to the player.
#include <string>
#include <vector>

/// The game's debug log.
class Debug {
public:
    /// Writes "[info] text".
    static void Log(const std::string& text);
    /// Writes "[error] text".
    static void LogError(const std::string& text);
    /// Writes "[warning] text" (engine notices such as a recovered prefs file).
    static void LogWarning(const std::string& text);

    /// Sends lines to this file from now on (appending); empty closes it.
    static bool OpenFile(const std::string& path);
    /// Echo lines to stderr.
    static void SetVerbose(bool on);
    /// Every line written since the last ClearLines (tests read this).
    static const std::vector<std::string>& Lines();
    /// Forgets the remembered lines.
    static void ClearLines();
    /// True when some remembered line equals `line` exactly.
    static bool HasLine(const std::string& line);
};
