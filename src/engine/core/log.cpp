/*
 * Formats each message once in Write, then sends it to a remembered list, an optional file and,
 * when verbose, stderr. The public functions share one LogState, built on first use.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

namespace {
struct LogState {
    FILE* file = nullptr;
    bool verbose = false;
    std::vector<std::string> lines;
};
LogState& state() {
    static LogState s;
    return s;
}
void Write(const char* level, const std::string& text) {
    LogState& s = state();
    std::string line = std::string("[") + level + "] " + text;
    // At 100000 lines the oldest 50000 go, so the list holds 50001 after the push.
    if (s.lines.size() >= 100000) s.lines.erase(s.lines.begin(), s.lines.begin() + 50000);
    s.lines.push_back(line);
    if (s.file) {
        std::fputs(line.c_str(), s.file);
        std::fputc('\n', s.file);
        // Flushing each line keeps it in the file even if the program aborts right after.
        std::fflush(s.file);
    }
    if (s.verbose) std::fprintf(stderr, "%s\n", line.c_str());
}
}  // namespace

void Debug::Log(const std::string& text) { Write("info", text); }
void Debug::LogError(const std::string& text) { Write("error", text); }
void Debug::LogWarning(const std::string& text) { Write("warning", text); }

bool Debug::OpenFile(const std::string& path) {
    LogState& s = state();
    if (s.file) std::fclose(s.file);
    // Cleared before the open, so Write skips the file when the path is empty.
    s.file = nullptr;
    if (path.empty()) return true;
    s.file = std::fopen(path.c_str(), "a");
    return s.file != nullptr;
}

void Debug::SetVerbose(bool on) { state().verbose = on; }
const std::vector<std::string>& Debug::Lines() { return state().lines; }
void Debug::ClearLines() { state().lines.clear(); }
bool Debug::HasLine(const std::string& line) {
    auto& l = state().lines;
    // The whole line must match, level prefix included, as in "[info] text".
    return std::find(l.begin(), l.end(), line) != l.end();
}
