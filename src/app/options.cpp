/*
 * Turns command-line arguments into an Options value and builds the help text, both driven by one
 * table. ParseOptions finds the row for an argument, fetches its value and calls the row's reader,
 * which checks the text and stores it. Conflicts between options are judged once the arguments
 * have been read. UsageText and HelpText walk the same table, so a new row appears in parsing,
 * usage and help together.
 */
#include "app/options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#ifndef RR_VERSION
// Used when the build does not define RR_VERSION, so that VersionText still compiles.
#define RR_VERSION "0.0.0"
#endif

namespace rr {
namespace {
// The whole text must be a number: strtoll would skip leading spaces and stop quietly at the "x"
// of "12x", so both are refused here. A sign is accepted. errno is cleared first because strtoll
// sets it on overflow but never resets it.
bool ParseInt(const std::string& s, long long& v) {
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return false;
    char* end = nullptr;
    errno = 0;
    v = std::strtoll(s.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}

// The first character must be a digit because strtoull accepts "-1" and wraps it round to a huge
// value.
bool ParseUnsigned(const std::string& s, uint64_t& v) {
    if (s.empty() || !std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    char* end = nullptr;
    errno = 0;
    v = std::strtoull(s.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}

// strtod also reads "inf" and "nan"; the isfinite test turns them away.
bool ParseNumber(const std::string& s, double& v) {
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return false;
    char* end = nullptr;
    errno = 0;
    v = std::strtod(s.c_str(), &end);
    return errno == 0 && end && *end == '\0' && std::isfinite(v);
}

// Splits at the first "x": "1280x720" gives 1280 and 720, while "1280x720x2" fails because "720x2"
// is not a whole number. w and h are written only on success.
bool ParseSize(const std::string& s, int& w, int& h) {
    size_t x = s.find('x');
    if (x == std::string::npos) return false;
    long long a = 0, b = 0;
    std::string ws = s.substr(0, x), hs = s.substr(x + 1);
    // ParseInt would let a sign through, so both halves must start with a digit.
    if (ws.empty() || hs.empty() || !std::isdigit(static_cast<unsigned char>(ws[0])) ||
        !std::isdigit(static_cast<unsigned char>(hs[0])))
        return false;
    // The upper limit is tested while the values are still long long, so the casts to int cannot
    // lose anything.
    if (!ParseInt(ws, a) || !ParseInt(hs, b) || a <= 0 || b <= 0 || a > 16384 || b > 16384) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

// The member pointer is a template argument, so each flag gets a plain function of its own with
// the signature the table's reader column needs.
template <bool Options::*Field>
bool SetFlag(const std::string&, Options& o) {
    o.*Field = true;
    return true;
}

template <std::string Options::*Field>
bool SetText(const std::string& value, Options& o) {
    o.*Field = value;
    return true;
}

// Needs a dot with text on both sides before the first "=". "A.b=1.5" has its dot at 1 and "=" at
// 3 and is stored as "A.b" and "1.5"; "Ab=1.5" fails because its only dot is in the value. The
// value may be empty or hold further "=" signs.
bool ReadSet(const std::string& value, Options& o) {
    size_t eq = value.find('=');
    size_t dot = value.find('.');
    if (eq == std::string::npos || dot == std::string::npos || dot == 0 || dot + 1 >= eq) return false;
    o.sets.emplace_back(value.substr(0, eq), value.substr(eq + 1));
    return true;
}

// The number is written to the options before its range is checked, so a refused value can remain
// there; ParseOptions then returns false. ReadSeconds and ReadDt work the same way.
bool ReadFrames(const std::string& value, Options& o) { return ParseInt(value, o.frames) && o.frames >= 0; }

bool ReadSeconds(const std::string& value, Options& o) { return ParseNumber(value, o.seconds) && o.seconds >= 0; }

// The 1e-12 of slack admits 1/3 typed as a rounded-up decimal such as 0.3333333333334, while
// 0.3334 is refused.
bool ReadDt(const std::string& value, Options& o) {
    // The world caps a frame at 1/3 s, so a longer one would not mean what it says.
    return ParseNumber(value, o.dt) && o.dt > 0 && o.dt <= 1.0 / 3.0 + 1e-12;
}

bool ReadSize(const std::string& value, Options& o) { return ParseSize(value, o.width, o.height); }

bool ReadSeed(const std::string& value, Options& o) {
    if (!ParseUnsigned(value, o.seed)) return false;
    // Zero is a valid seed, so a separate flag has to tell "--seed 0" from no seed given.
    o.hasSeed = true;
    return true;
}

// Names must match exactly, including case. The result points into the static table, so it stays
// valid for the rest of the run.
const OptionRow* FindOption(const std::string& name) {
    for (const OptionRow& s : OptionTable())
        if (name == s.name) return &s;
    return nullptr;
}

// "--name VALUE", or "--name" for a flag.
std::string Synopsis(const OptionRow& s) { return s.value ? std::string(s.name) + " " + s.value : s.name; }

// The usage summary wraps before this column.
constexpr size_t kUsageWidth = 96;

// `out` gathers the full text while `line` mirrors only the current line, to measure it.
std::string UsageText() {
    const std::string first = "usage: railrun", indent(first.size(), ' ');
    std::string out = first, line = first;
    std::vector<std::string> shown;  // options already in the summary as the second half of a choice
    for (const OptionRow& s : OptionTable()) {
        if (std::find(shown.begin(), shown.end(), s.name) != shown.end()) continue;
        std::string item = "[" + Synopsis(s);
        // A row with notWith is printed together with its partner, as "[--frames N | --seconds
        // S]", and the partner is skipped when its own turn comes. This works only if the row
        // naming the partner stands before it in the table.
        if (const OptionRow* other = s.notWith ? FindOption(s.notWith) : nullptr) {
            item += " | " + Synopsis(*other);
            shown.push_back(other->name);
        }
        item += s.repeats ? "]..." : "]";
        // The 1 is the space before the item: a line of 90 characters still takes an item of 5,
        // making 96, but one of 6 wraps.
        if (line.size() + 1 + item.size() > kUsageWidth) {
            out += "\n" + indent;
            line = indent;
        }
        out += " " + item;
        line += " " + item;
    }
    return out + "\n";
}
}  // namespace

// The columns are name, value placeholder, help, expected form for errors, reader, repeatable and
// conflicting option. A null placeholder makes a flag, and a null expected form gives the message
// "is not usable". Row order is the order of the usage and help texts.
const std::vector<OptionRow>& OptionTable() {
    static const std::vector<OptionRow> table = {
        {"--headless", nullptr, "run without a window, with a fixed frame time (default: windowed)", nullptr,
         SetFlag<&Options::headless>},
        {"--scene", "NAME|INDEX", "first scene by name or build index (default: build index 0)", nullptr,
         SetText<&Options::scene>},
        {"--set", "CLASS.FIELD=VALUE", "set a registered static before the first scene (repeatable)",
         "CLASS.FIELD=VALUE", ReadSet, true},
        {"--script", "FILE", "run an automation script, one step a line (default: none)", nullptr,
         SetText<&Options::script>},
        {"--autoplay", nullptr, "let the autoplay driver play the level (default: off)", nullptr,
         SetFlag<&Options::autoplay>},
        {"--frames", "N", "stop after N frames (default: until quit; headless at most 600 s)",
         "a frame count (0 or more)", ReadFrames, false, "--seconds"},
        {"--seconds", "S", "stop after S seconds of unscaled time (not with --frames)",
         "a number of seconds (0 or more)", ReadSeconds},
        {"--dt", "S", "headless frame time in seconds, above 0 and at most 1/3 (default: 1/60)",
         "a frame time in seconds above 0 and at most 1/3", ReadDt},
        {"--data-dir", "DIR",
         "folder for prefs, log and screenshots (default: $XDG_DATA_HOME/railrun, else ~/.local/share/railrun)",
         nullptr, SetText<&Options::dataDir>},
        {"--log", "FILE", "log file, appended to (default: DIR/railrun.log in the data folder)", nullptr,
         SetText<&Options::logFile>},
        {"--verbose", nullptr, "echo the log to stderr (default: off)", nullptr, SetFlag<&Options::verbose>},
        {"--dump", "FILE", "write the state as JSON at exit; a bare script dump writes FILE-frameN", nullptr,
         SetText<&Options::dump>},
        {"--screenshot", "FILE", "save a screenshot at exit, windowed only (default: none)", nullptr,
         SetText<&Options::screenshot>},
        {"--size", "WxH", "window size (default: 1280x720)", "a size WxH such as 1280x720", ReadSize},
        {"--fullscreen", nullptr, "open the window full screen (default: off)", nullptr, SetFlag<&Options::fullscreen>},
        {"--seed", "N", "seed of the random source (default: fixed)", "a seed (a whole number 0 or more)", ReadSeed},
        {"--ads", "FILE", "ad service settings: delays, fill, failures (default: none)", nullptr,
         SetText<&Options::ads>},
        {"--stats", nullptr, "print frame count and frame-time figures at exit (default: off)", nullptr,
         SetFlag<&Options::stats>},
        {"--check", nullptr, "load every scene and prefab, report errors and exit", nullptr, SetFlag<&Options::check>},
        {"--expand", "LEVEL", "print the scene of a level (name, build index or plan file) as JSON and exit", nullptr,
         SetText<&Options::expand>},
        {"--help", nullptr, "print this help and exit", nullptr, SetFlag<&Options::help>},
        {"--version", nullptr, "print the version and exit", nullptr, SetFlag<&Options::version>},
    };
    return table;
}

bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    // Starting from defaults keeps values from an earlier parse out of the result.
    o = Options{};
    std::vector<const OptionRow*> given;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool inlineValue = false;
        if (name.rfind("--", 0) == 0) {
            // Only the first "=" splits, so "--set=A.b=1" gives the name "--set" and the value
            // "A.b=1".
            size_t eq = name.find('=');
            if (eq != std::string::npos) {
                value = name.substr(eq + 1);
                name = name.substr(0, eq);
                inlineValue = true;
            }
        }
        const OptionRow* row = FindOption(name);
        if (!row) {
            error = (args[i].rfind("-", 0) == 0 ? "unknown option " : "unexpected argument ") + args[i];
            return false;
        }
        if (row->value) {
            // An inline value never draws on the next argument: "--scene=" stays empty and is
            // refused below instead of swallowing what follows.
            if (!inlineValue && i + 1 < args.size()) value = args[++i];
            if (value.empty()) {
                error = name + " needs a value (" + row->value + ")";
                return false;
            }
        } else if (inlineValue) {
            error = name + " takes no value";
            return false;
        }
        // Readers run in argument order, so when a text option is given twice the later value
        // replaces the earlier one, while each "--set" adds an entry.
        if (!row->read(value, o)) {
            error = name + ": '" + value + "' is not " + (row->expects ? row->expects : "usable");
            return false;
        }
        given.push_back(row);
    }
    auto was = [&](const char* name) {
        return std::any_of(given.begin(), given.end(),
                           [&](const OptionRow* s) { return std::string(s->name) == name; });
    };
    // Checked after the loop, so the order on the command line does not matter and one row naming
    // the other is enough. It looks at which options were given, not at their values, so "--frames
    // 0 --seconds 0" is also a conflict.
    for (const OptionRow& s : OptionTable())
        if (s.notWith && was(s.name) && was(s.notWith)) {
            error = std::string(s.name) + " and " + s.notWith + " cannot be used together";
            return false;
        }
    return true;
}

std::string HelpText() {
    std::string out = UsageText() + "\n";
    for (const OptionRow& s : OptionTable()) {
        std::string left = "  " + Synopsis(s);
        // Help starts at column 30; a longer synopsis pushes its own help right by two spaces
        // instead of being cut by resize.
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
