#include "app/options.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#ifndef RR_VERSION
#define RR_VERSION "0.0.0"
#endif

namespace rr {
namespace {
bool ParseInt(const std::string& s, long long& v) {
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return false;
    char* end = nullptr;
    errno = 0;
    v = std::strtoll(s.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}

bool ParseUnsigned(const std::string& s, uint64_t& v) {
    if (s.empty() || !std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    char* end = nullptr;
    errno = 0;
    v = std::strtoull(s.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}

bool ParseNumber(const std::string& s, double& v) {
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return false;
    char* end = nullptr;
    errno = 0;
    v = std::strtod(s.c_str(), &end);
    return errno == 0 && end && *end == '\0' && std::isfinite(v);
}

bool ParseSize(const std::string& s, int& w, int& h) {
    size_t x = s.find('x');
    if (x == std::string::npos) return false;
    long long a = 0, b = 0;
    std::string ws = s.substr(0, x), hs = s.substr(x + 1);
    if (ws.empty() || hs.empty() || !std::isdigit(static_cast<unsigned char>(ws[0])) ||
        !std::isdigit(static_cast<unsigned char>(hs[0])))
        return false;
    if (!ParseInt(ws, a) || !ParseInt(hs, b) || a <= 0 || b <= 0 || a > 16384 || b > 16384) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

struct OptionDef {
    const char* value;  ///< name of the value in help, or nullptr for a flag
    const char* help;
};

// Help order; the parser below uses the same names.
const std::vector<std::pair<std::string, OptionDef>>& OptionTable() {
    static const std::vector<std::pair<std::string, OptionDef>> table = {
        {"--headless", {nullptr, "run without a window, with a fixed frame time (default: windowed)"}},
        {"--scene", {"NAME|INDEX", "first scene by name or build index (default: build index 0)"}},
        {"--set", {"CLASS.FIELD=VALUE", "set a registered static before the first scene (repeatable)"}},
        {"--script", {"FILE", "run an automation script, one step a line (default: none)"}},
        {"--autoplay", {nullptr, "let the autoplay driver play the level (default: off)"}},
        {"--frames", {"N", "stop after N frames (default: until quit; headless at most 600 s)"}},
        {"--seconds", {"S", "stop after S seconds of unscaled time (not with --frames)"}},
        {"--dt", {"S", "headless frame time in seconds, above 0 and at most 1/3 (default: 1/60)"}},
        {"--data-dir",
         {"DIR",
          "folder for prefs, log and screenshots (default: $XDG_DATA_HOME/railrun, else ~/.local/share/railrun)"}},
        {"--log", {"FILE", "log file, appended to (default: DIR/railrun.log in the data folder)"}},
        {"--verbose", {nullptr, "echo the log to stderr (default: off)"}},
        {"--dump", {"FILE", "write the state as JSON at exit; a bare script dump writes FILE-frameN"}},
        {"--screenshot", {"FILE", "save a screenshot at exit, windowed only (default: none)"}},
        {"--size", {"WxH", "window size (default: 1280x720)"}},
        {"--fullscreen", {nullptr, "open the window full screen (default: off)"}},
        {"--seed", {"N", "seed of the random source (default: fixed)"}},
        {"--ads", {"FILE", "ad service settings: delays, fill, failures (default: none)"}},
        {"--stats", {nullptr, "print frame count and frame-time figures at exit (default: off)"}},
        {"--check", {nullptr, "load every scene and prefab, report errors and exit"}},
        {"--help", {nullptr, "print this help and exit"}},
        {"--version", {nullptr, "print the version and exit"}},
    };
    return table;
}

const OptionDef* FindOption(const std::string& name) {
    for (auto& [n, s] : OptionTable())
        if (n == name) return &s;
    return nullptr;
}
}  // namespace

bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    o = Options{};
    bool haveFrames = false, haveSeconds = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool inlineValue = false;
        if (name.rfind("--", 0) == 0) {
            size_t eq = name.find('=');
            if (eq != std::string::npos) {
                value = name.substr(eq + 1);
                name = name.substr(0, eq);
                inlineValue = true;
            }
        }
        const OptionDef* def = FindOption(name);
        if (!def) {
            error = (args[i].rfind("-", 0) == 0 ? "unknown option " : "unexpected argument ") + args[i];
            return false;
        }
        if (def->value) {
            if (!inlineValue) {
                if (i + 1 >= args.size()) {
                    error = name + " needs a value (" + def->value + ")";
                    return false;
                }
                value = args[++i];
            }
        } else if (inlineValue) {
            error = name + " takes no value";
            return false;
        }
        auto bad = [&](const std::string& what) {
            error = name + ": '" + value + "' is not " + what;
            return false;
        };
        if (def->value && value.empty()) {
            error = name + " needs a value (" + def->value + ")";
            return false;
        }
        if (name == "--headless")
            o.headless = true;
        else if (name == "--autoplay")
            o.autoplay = true;
        else if (name == "--verbose")
            o.verbose = true;
        else if (name == "--fullscreen")
            o.fullscreen = true;
        else if (name == "--stats")
            o.stats = true;
        else if (name == "--check")
            o.check = true;
        else if (name == "--help")
            o.help = true;
        else if (name == "--version")
            o.version = true;
        else if (name == "--scene")
            o.scene = value;
        else if (name == "--set") {
            size_t eq = value.find('=');
            size_t dot = value.find('.');
            if (eq == std::string::npos || dot == std::string::npos || dot == 0 || dot + 1 >= eq)
                return bad("CLASS.FIELD=VALUE");
            o.sets.emplace_back(value.substr(0, eq), value.substr(eq + 1));
        } else if (name == "--script")
            o.script = value;
        else if (name == "--frames") {
            if (!ParseInt(value, o.frames) || o.frames < 0) return bad("a frame count (0 or more)");
            haveFrames = true;
        } else if (name == "--seconds") {
            if (!ParseNumber(value, o.seconds) || o.seconds < 0) return bad("a number of seconds (0 or more)");
            haveSeconds = true;
        } else if (name == "--dt") {
            // The world caps a frame at 1/3 s, so a longer one would not mean what it says.
            if (!ParseNumber(value, o.dt) || o.dt <= 0 || o.dt > 1.0 / 3.0 + 1e-12)
                return bad("a frame time in seconds above 0 and at most 1/3");
        } else if (name == "--data-dir")
            o.dataDir = value;
        else if (name == "--log")
            o.logFile = value;
        else if (name == "--dump")
            o.dump = value;
        else if (name == "--screenshot")
            o.screenshot = value;
        else if (name == "--size") {
            if (!ParseSize(value, o.width, o.height)) return bad("a size WxH such as 1280x720");
        } else if (name == "--seed") {
            if (!ParseUnsigned(value, o.seed)) return bad("a seed (a whole number 0 or more)");
            o.hasSeed = true;
        } else if (name == "--ads")
            o.ads = value;
    }
    if (haveFrames && haveSeconds) {
        error = "--frames and --seconds cannot be used together";
        return false;
    }
    return true;
}

std::string HelpText() {
    std::string out =
        "usage: railrun [--headless] [--scene NAME|INDEX] [--set CLASS.FIELD=VALUE]... [--script FILE]\n"
        "               [--autoplay] [--frames N | --seconds S] [--dt S] [--data-dir DIR] [--log FILE]\n"
        "               [--verbose] [--dump FILE] [--screenshot FILE] [--size WxH] [--fullscreen]\n"
        "               [--seed N] [--ads FILE] [--stats] [--check] [--help] [--version]\n\n";
    for (auto& [n, s] : OptionTable()) {
        std::string left = "  " + n + (s.value ? std::string(" ") + s.value : std::string());
        if (left.size() < 30)
            left.resize(30, ' ');
        else
            left += "  ";
        out += left + s.help + "\n";
    }
    out +=
        "\nScript steps, one a line (# starts a comment): a time, then an action.\n"
        "  time:    S (unscaled seconds since start), +S (after the previous step) or frame N\n"
        "  waits:   on EVENT [+S] ACTION | [time] every S until END ACTION | wait until PATH T.F == V\n"
        "  actions: click PATH | press PATH | release PATH | slider PATH VALUE | drag PATH DX DY\n"
        "           key down|up|tap KEY | call PATH TYPE.METHOD [ARG] | ad complete|skip\n"
        "           dump [FILE] | quit\n"
        "  PATH is /Root/Child or a bare object name unique in the scene; quote words with spaces.\n"
        "\nExit status: 0 fine, 1 the run or the check failed, 2 bad command line or script.\n";
    return out;
}

std::string VersionText() { return std::string("railrun ") + RR_VERSION; }
}  // namespace rr
