#pragma once
// Automation scripts: one step a line, `#` comments. A step runs at frame step 2 (before input) of
// the first frame in which it is due, and only once the step before it has run: steps run in file
// order, so a step that waits holds every step after it.
//
//   step   := WHEN ACTION | WHEN every S until END ACTION | every S until END ACTION
//           | wait until PATH TYPE.FIELD == VALUE | wait until PATH TYPE.FIELD != VALUE
//   WHEN   := T | +S | frame N | on EVENT [+S]
//   END    := T | +S | EVENT
//   ACTION := click PATH | press PATH | release PATH | slider PATH VALUE | drag PATH DX DY
//           | key down|up|tap KEY | call PATH TYPE.METHOD [ARG] | ad complete|skip | dump [FILE] | quit
//
// When a step is due:
//   T             at T unscaled seconds since start (never before an earlier step's T).
//   +S            S unscaled seconds after the moment the step before it was due (below).
//   frame N       in frame N (the first frame is 1).
//   on EVENT +S   S unscaled seconds (default 0) after the next EVENT: the first one that happens in
//                 the frame the step is reached (the frame the step before it ran) or later. It
//                 fires once; an EVENT before that frame is not waited for. Even with +0 the action
//                 runs in a frame after the event's own. EVENT is one of deadend, win, failpanel,
//                 revive, adshown, loaded (see event_recorder.h).
//   wait until    in the first frame, from the one it is reached in, in which the reflected field
//                 FIELD of the first TYPE component of the object at PATH equals (==) or differs
//                 from (!=) VALUE. An object or component that is not there yet does not match; the
//                 step goes on waiting. It has no action: it only holds the steps after it.
// VALUE is compared as the field's kind reads it: text exactly, a number to four decimals (as the
// dump prints positions), true or false, null (an empty reference); an object reference is its
// path, and a list or record is compared as JSON.
//
// The moment a step was due, which `+S` on the next step counts from: T; the previous moment plus
// S; the unscaled time of frame N; the event's time plus S for `on` (so `on deadend +2` then `+0.5`
// is 2.5 s after the dead end, even if the `on` ran a frame late); the unscaled time of the frame
// in which a `wait until` matched.
//
// `every S until END ACTION` is due as its WHEN says (without a WHEN: at once, as `+0`), runs its
// action then, and again every S seconds from that moment, at most once a frame, in the background:
// the step after it is reached at once, and its `+S` counts from the moment the `every` was due.
// It stops after the last run due at or before END: T, or +S counted from the moment of its first
// run; or, for an EVENT, in the first frame after the next EVENT (one in the frame of its first run
// or later), without running in that frame. Runs due in the same frame as a plain step run before
// it, in the order their `every` steps started.
//
// A line that does not parse is an error naming the file and line, and the run does not start;
// a step that names nothing when it runs, or a VALUE of the wrong kind for its field, stops the run
// with its line (exit status 1).
//
//   # comment
//   0.5       click "/Canvas/Level Complete/Next"
//   +1        key tap Space
//   frame 120 call Train TrainInputController.BreakBtnPressed
//   12        every 0.5 until 16.5 key tap A
//   on deadend +0.1 dump crash.json
//   wait until /Canvas TrainInputController.isLevelFailed == false
//   +0.5      quit
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace rr {
/// When a step runs.
enum class StepWhen {
    At,     ///< at `time` unscaled seconds since start
    After,  ///< `time` seconds after the previous step was due
    Frame,  ///< at frame number `frame` (the first frame is 1)
    On,     ///< `time` seconds after the next `event`
    Until,  ///< once the field `type`.`field` of `path` compares to `value` as `equal` says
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
    Quit,
    Wait,  ///< nothing: a `wait until` step
};

/// How an `every` step ends.
enum class RepeatEnd {
    At,     ///< after the last run due at or before `untilTime`
    After,  ///< after the last run due at or before `untilTime` seconds from the first
    Event,  ///< at the next `untilEvent`
};

/// One parsed script line.
struct ScriptStep {
    int line = 0;  ///< line number in the file, from 1
    StepWhen when = StepWhen::At;
    double time = 0;      ///< seconds (At, After, On)
    long long frame = 0;  ///< frame number (Frame)
    std::string event;    ///< the event waited for (On)
    StepVerb verb = StepVerb::Quit;
    std::string path;          ///< object path or unique name
    std::string key;           ///< key name (key steps)
    std::string type, method;  ///< call TYPE.METHOD
    std::string arg;           ///< call argument as text
    bool hasArg = false;       ///< call had an argument
    float value = 0;           ///< slider value
    Vec2 delta{0, 0};          ///< drag movement
    std::string file;          ///< dump file (empty: the --dump file with a frame suffix)
    bool repeats = false;      ///< an `every` step
    double interval = 0;       ///< seconds between the runs of an `every` step
    RepeatEnd until = RepeatEnd::At;
    double untilTime = 0;    ///< end of an `every` step (At, After)
    std::string untilEvent;  ///< end of an `every` step (Event)
    std::string field;       ///< wait until: the field of `type` on `path`
    bool equal = true;       ///< wait until: == (true) or != (false)
    std::string expected;    ///< wait until: VALUE as written
};

/// A parsed script.
struct Script {
    std::string file;  ///< name used in messages
    std::vector<ScriptStep> steps;
};

/// Reads a number as a script writes it ("0.5", "-4", "1e3"); false for anything else.
bool ParseScriptNumber(const std::string& text, double& value);
/// Parses script text; false with "FILE:LINE: message" on the first error.
bool ParseScript(const std::string& text, const std::string& file, Script& out, std::string& error);
/// Reads and parses a script file.
bool LoadScript(const std::string& path, Script& out, std::string& error);
/// Checks what can be checked before the run: call types and operations exist, keys are known, a
/// bare `dump` has a --dump file to name itself after, a waited-for field exists. False with
/// "FILE:LINE: message".
bool CheckScript(const Script& script, bool haveDumpFile, std::string& error);

/// Handles `ad complete|skip`: true when the ad showing was finished that way, else false with a
/// message. Installed by the ad service; without one the step is only logged.
using AdStepHook = std::function<bool(bool complete, std::string& error)>;
/// Installs (or, with an empty function, removes) the ad step handler.
void SetAdStepHook(AdStepHook hook);

/// Runs a script's steps as frames go by; `on` steps read the events of EventRecorder::current().
class ScriptRunner {
public:
    /// Writes a state dump; `file` empty means the default --dump name for this frame.
    using DumpFn = std::function<bool(const std::string& file, std::string& error)>;

    ScriptRunner(Script script, DumpFn dump);
    /// Runs every step that is due in the current frame (call at frame step 2, before input); each
    /// run of a step is logged with its line and frame.
    void RunDue();
    /// A `quit` step ran.
    bool quitRequested() const { return quit_; }
    /// A step failed; error() says why, with its line.
    bool failed() const { return failed_; }
    /// "FILE:LINE: message" of the failed step.
    const std::string& error() const { return error_; }
    /// Every step has run and no `every` step repeats any more.
    bool finished() const { return next_ >= script_.steps.size() && repeats_.empty(); }
    /// "FILE:LINE: waiting for ..." while the next step waits for an event or a field, else empty.
    std::string waiting() const;

private:
    struct Repeat {
        size_t step;           // index of the `every` step
        double start;          // the moment its first run was due
        long long startFrame;  // the frame of its first run
        double next;           // the moment the next run is due
    };

    bool Due(const ScriptStep& s, double& moment, std::string& error) const;
    bool Execute(const ScriptStep& s, std::string& error);
    bool Run(const ScriptStep& s);
    void RunRepeats();
    bool Ended(const Repeat& r) const;
    void Fail(const ScriptStep& s, const std::string& error);

    Script script_;
    DumpFn dump_;
    size_t next_ = 0;
    double anchor_ = 0;           // time that "+S" counts from
    long long reachedFrame_ = 0;  // frame in which the next step was reached
    std::vector<Repeat> repeats_;
    std::vector<std::string> tapped_;
    bool quit_ = false;
    bool failed_ = false;
    std::string error_;
};
}  // namespace rr
