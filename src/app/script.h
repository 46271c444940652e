#pragma once
// Automation scripts: one step a line, each with a time and an action, run headless (or windowed)
// at the start of the frame whose unscaled time reaches the step.
//
//   # comment
//   0.5       click "/Canvas/Level Complete/Next"
//   +1        key tap Space
//   frame 120 call Train TrainInputController.BreakBtnPressed
//   10        dump
//   +0.5      quit
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace rr {
/// When a step runs.
enum class StepWhen {
    At,     ///< at `time` unscaled seconds since start
    After,  ///< `time` seconds after the previous step
    Frame,  ///< at frame number `frame` (the first frame is 1)
};

/// What a step does.
enum class StepVerb {
    Click,
    Press,
    Release,
    Slider,
    Drag,
    KeyDown,
    KeyUp,
    KeyTap,
    Call,
    AdComplete,
    AdSkip,
    Dump,
    Quit
};

/// One parsed script line.
struct ScriptStep {
    int line = 0;  ///< line number in the file, from 1
    StepWhen when = StepWhen::At;
    double time = 0;      ///< seconds (At, After)
    long long frame = 0;  ///< frame number (Frame)
    StepVerb verb = StepVerb::Quit;
    std::string path;          ///< object path or unique name
    std::string key;           ///< key name (key steps)
    std::string type, method;  ///< call TYPE.METHOD
    std::string arg;           ///< call argument as text
    bool hasArg = false;       ///< call had an argument
    float value = 0;           ///< slider value
    Vec2 delta{0, 0};          ///< drag movement
    std::string file;          ///< dump file (empty: the --dump file with a frame suffix)
};

/// A parsed script.
struct Script {
    std::string file;  ///< name used in messages
    std::vector<ScriptStep> steps;
};

/// Parses script text; false with "FILE:LINE: message" on the first error.
bool ParseScript(const std::string& text, const std::string& file, Script& out, std::string& error);
/// Reads and parses a script file.
bool LoadScript(const std::string& path, Script& out, std::string& error);
/// Checks what can be checked before the run: call types and operations exist, keys are known, a
/// bare `dump` has a --dump file to name itself after. False with "FILE:LINE: message".
bool CheckScript(const Script& script, bool haveDumpFile, std::string& error);

/// Handles `ad complete|skip`: true when the ad showing was finished that way, else false with a
/// message. Installed by the ad service; without one the step is only logged.
using AdStepHook = std::function<bool(bool complete, std::string& error)>;
/// Installs (or, with an empty function, removes) the ad step handler.
void SetAdStepHook(AdStepHook hook);

/// Runs a script's steps as frames go by.
class ScriptRunner {
public:
    /// Writes a state dump; `file` empty means the default --dump name for this frame.
    using DumpFn = std::function<bool(const std::string& file, std::string& error)>;

    ScriptRunner(Script script, DumpFn dump);
    /// Runs every step that is due in the current frame (call at frame step 2, before input); each
    /// step that ran is logged with its line and frame.
    void RunDue();
    /// A `quit` step ran.
    bool quitRequested() const { return quit_; }
    /// A step failed; error() says why, with its line.
    bool failed() const { return failed_; }
    /// "FILE:LINE: message" of the failed step.
    const std::string& error() const { return error_; }
    /// Every step has run.
    bool finished() const { return next_ >= script_.steps.size(); }

private:
    bool Due(const ScriptStep& s) const;
    bool Execute(const ScriptStep& s, std::string& error);

    Script script_;
    DumpFn dump_;
    size_t next_ = 0;
    double anchor_ = 0;  // time that "+S" counts from
    std::vector<std::string> tapped_;
    bool quit_ = false;
    bool failed_ = false;
    std::string error_;
};
}  // namespace rr
