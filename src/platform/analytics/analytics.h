#pragma once
// The analytics service: each event is one JSON line appended to analytics.jsonl in the player's
// data folder, written through at once, so a process that is killed loses no event it logged.
#include <string>

/// Logs events by name.
class Analytics {
public:
    /// Appends {"event": NAME, "frame": F, "time": T} (frame and unscaled time of the run) to the
    /// events file. Throws std::runtime_error when the file cannot be written.
    static void LogEvent(const std::string& name);
    /// The events file (in the data folder; empty before the data folder is known).
    static std::string FilePath();

    /// Name of the events file inside the data folder.
    static constexpr const char* kFileName = "analytics.jsonl";
};
