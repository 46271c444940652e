/*
 * Checks a link and hands it to an external program as a plain argument. A static object registers
 * OpenHook with Application during start-up, and calls through it land in UrlOpener::Open. That
 * runs IsAllowed first, stops at a log line in headless runs, and otherwise calls Spawn with the
 * program name held in programName().
 */
#include "platform/url/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/core/application.h"
#include "engine/core/log.h"

extern char** environ;

namespace {
constexpr size_t kMaxUrlLength = 2048;

// A function-local static is built on first use, so it is ready even for code that runs during
// static initialization.
std::string& programName() {
    static std::string p = "xdg-open";
    return p;
}

// Only s is lowered, so the prefix must be given in lower case.
bool StartsWithNoCase(const std::string& s, const char* prefix) {
    size_t n = std::strlen(prefix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// Characters a link may hold as written (RFC 3986: unreserved, reserved and '%').
bool UrlChar(unsigned char c) {
    if (std::isalnum(c)) return true;
    // strchr also matches the terminating zero of its list, hence the separate test for c.
    return std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr && c != 0;
}

// One log line per message: control characters in a refused link must not break it.
std::string Printable(const std::string& s) {
    std::string out;
    for (unsigned char c : s.substr(0, 200)) out += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
    if (s.size() > 200) out += "...";
    return out;
}

void OpenHook(const std::string& url) { UrlOpener::Open(url); }

struct Install {
    Install() { Application::SetUrlHook(&OpenHook); }
} g_install;
}  // namespace

bool UrlOpener::IsAllowed(const std::string& url, std::string* why) {
    auto fail = [why](const char* m) {
        if (why) *why = m;
        return false;
    };
    if (url.empty()) return fail("empty link");
    if (url.size() > kMaxUrlLength) return fail("link too long");
    size_t hostStart;
    if (StartsWithNoCase(url, "https://"))
        hostStart = 8;
    else if (StartsWithNoCase(url, "http://"))
        hostStart = 7;
    else
        return fail("only http and https links are opened");
    for (unsigned char c : url)
        if (!UrlChar(c)) return fail("the link holds a character links may not (space, quote, control or non-ASCII)");
    // The host part ends at the first '/', '?' or '#', or with the link.
    size_t hostEnd = url.find_first_of("/?#", hostStart);
    std::string host = url.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
    // User info before the last '@' is cut off, so "user@:80" leaves ":80", which counts as no
    // host.
    size_t at = host.rfind('@');
    if (at != std::string::npos) host = host.substr(at + 1);
    if (host.empty() || host[0] == ':' || host[0] == '.') return fail("the link has no host");
    return true;
}

void UrlOpener::SetProgram(const std::string& program) { programName() = program.empty() ? "xdg-open" : program; }

const std::string& UrlOpener::program() { return programName(); }

int UrlOpener::Spawn(const std::vector<std::string>& argv, std::string& error) {
    if (argv.empty()) {
        error = "nothing to start";
        return -1;
    }
    std::vector<char*> args;
    // The pointers refer to argv's own strings, which must stay unchanged until the spawn call
    // returns.
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) {
        // posix_spawnp returns the error number itself, so errno is not consulted.
        error = std::strerror(rc);
        return -1;
    }
    // Reap the child off the main thread, so no zombie is left and the game never waits on it.
    std::thread([pid] {
        int status = 0;
        // Only an interrupted wait is retried. Since this thread collects the exit status, a
        // caller must not wait on the returned id itself.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return static_cast<int>(pid);
}

bool UrlOpener::Open(const std::string& url) {
    std::string why;
    if (!IsAllowed(url, &why)) {
        // A refused link may hold any bytes, so it is logged through Printable; accepted ones have
        // passed the character check.
        Debug::LogError("OpenURL refused '" + Printable(url) + "': " + why);
        return false;
    }
    // Tested after IsAllowed, so headless runs refuse the same links as normal ones.
    if (Application::isHeadless) {
        Debug::Log("OpenURL (headless): " + url);
        return true;
    }
    std::string error;
    if (Spawn({programName(), url}, error) < 0) {
        Debug::LogError("OpenURL could not start " + programName() + ": " + error);
        return false;
    }
    Debug::Log("OpenURL: " + url);
    // True means the program was started; its exit status is not looked at.
    return true;
}
