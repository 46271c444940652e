#pragma once
// The railrun command line: a pure parse from arguments to Options, with one-line errors.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace rr {
/// Everything the command line can say.
struct Options {
    bool headless = false;  ///< --headless: no window, fixed frame time
    std::string scene;      ///< --scene NAME|INDEX (empty: build index 0)
    /// --set CLASS.FIELD=VALUE, in command-line order (name, value text).
    std::vector<std::pair<std::string, std::string>> sets;
    std::string script;      ///< --script FILE
    bool autoplay = false;   ///< --autoplay
    long long frames = -1;   ///< --frames N (-1: not given)
    double seconds = -1;     ///< --seconds S (-1: not given)
    double dt = 1.0 / 60.0;  ///< --dt S, headless frame time
    std::string dataDir;     ///< --data-dir DIR (empty: the default folder)
    std::string logFile;     ///< --log FILE (empty: DATA/railrun.log)
    bool verbose = false;    ///< --verbose: echo the log to stderr
    std::string dump;        ///< --dump FILE
    std::string screenshot;  ///< --screenshot FILE
    int width = 1280;        ///< --size WxH
    int height = 720;
    bool fullscreen = false;  ///< --fullscreen
    bool hasSeed = false;     ///< --seed given
    uint64_t seed = 0;        ///< --seed N
    std::string ads;          ///< --ads FILE, for the ad service
    bool stats = false;       ///< --stats
    bool check = false;       ///< --check
    std::string expand;       ///< --expand LEVEL: a scene name, build index or level plan file
    bool help = false;        ///< --help
    bool version = false;     ///< --version
};

/// One command-line option, a row of the option table: the parser and the --help text both read it.
struct OptionRow {
    const char* name;     ///< "--frames"
    const char* value;    ///< the value's name in help ("N"), or nullptr for a flag
    const char* help;     ///< the option's line of explanation in --help
    const char* expects;  ///< what a good value is, for the error message (nullptr: any text will do)
    /// Stores the value (empty for a flag) in the options; false when it is not what `expects` says.
    bool (*read)(const std::string& value, Options& out);
    bool repeats = false;           ///< may be given more than once to add up (marked "..." in the usage line)
    const char* notWith = nullptr;  ///< an option that cannot be given with this one (a choice in the usage line)
};

/// Every option, in help order.
const std::vector<OptionRow>& OptionTable();

/// Parses arguments (without the program name). False with a one-line message (no "railrun: "
/// prefix) on a bad command line.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);

/// The --help text: one line per option, with defaults.
std::string HelpText();
/// The --version line.
std::string VersionText();
}  // namespace rr
