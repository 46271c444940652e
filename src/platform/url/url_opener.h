#pragma once
// Opening web links (rate-us, more games, privacy policy) in the player's browser. Only http and
// https links are opened, by starting `xdg-open` directly with the link as its one argument: no
// shell ever sees the text. Headless runs (Application::isHeadless) log the link and open nothing.
#include <string>
#include <vector>

/// The link opener behind Application::OpenURL.
class UrlOpener {
public:
    /// Opens a link; false (with a logged error) when it is refused or the opener cannot start.
    /// Headless runs log "OpenURL (headless): LINK" and return true.
    static bool Open(const std::string& url);
    /// True for a well-formed http(s) link; otherwise `why` says what is wrong.
    static bool IsAllowed(const std::string& url, std::string* why = nullptr);
    /// The program started with the link (default "xdg-open", looked up on PATH).
    static void SetProgram(const std::string& program);
    /// The program in use.
    static const std::string& program();
    /// Starts argv[0] with these arguments and no shell; the child is reaped in the background.
    /// Returns the process id, or -1 with `error` filled.
    static int Spawn(const std::vector<std::string>& argv, std::string& error);
};
