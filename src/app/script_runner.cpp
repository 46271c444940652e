// ScriptRunner (declared in script.h with the step grammar): which step is due, the background
// runs of `every` steps, and the actions themselves.
#include <cmath>
#include <nlohmann/json.hpp>

#include "app/dump.h"
#include "app/event_recorder.h"
#include "app/player_actions.h"
#include "app/script.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/reflect/type_info.h"
#include "engine/scene/path_resolver.h"

namespace rr {
namespace {
constexpr double kTimeSlack = 1e-6;  // frame times add up with rounding

// The hook lives in a function-local static, so it is created on first use and is one for the
// whole process, whichever runner executes the step.
AdStepHook& AdHook() {
    static AdStepHook h;
    return h;
}

// Compares a field as the dump writes it with VALUE as a script writes it, by the field's kind;
// false with a message when VALUE cannot be of that kind.
bool SameValue(const nlohmann::json& field, const std::string& text, bool& same, std::string& error) {
    // Null is settled before the kinds are looked at: the text null matches only a null field, and
    // a null field compared with anything else is simply different, not an error.
    if (field.is_null() || text == "null") {
        same = field.is_null() && text == "null";
        return true;
    }
    if (field.is_string()) {
        same = field.get<std::string>() == text;
        return true;
    }
    if (field.is_boolean()) {
        if (text != "true" && text != "false") {
            error = "the field is true or false, not '" + text + "'";
            return false;
        }
        same = field.get<bool>() == (text == "true");
        return true;
    }
    if (field.is_number()) {
        double v = 0;
        if (!ParseScriptNumber(text, v)) {
            error = "the field is a number, not '" + text + "'";
            return false;
        }
        // Both sides go through the dump's rounding, so a number copied out of a dump compares
        // equal to the field it came from.
        same = RoundForDump(field.get<double>()) == RoundForDump(v);
        return true;
    }
    // Parsing with exceptions turned off yields a discarded value for bad text. The comparison is
    // by content, so spacing in the script's JSON does not matter.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = "the field is a list or record, and '" + text + "' is no JSON";
        return false;
    }
    same = j == field;
    return true;
}

// The field a `wait until` step reads, as the dump writes it; false while the object or its
// component is not there.
bool ReadField(const ScriptStep& s, nlohmann::json& out) {
    // The lookup's message is dropped because an object that is not there yet means keep waiting,
    // not a failed script.
    std::string ignored;
    GameObject* go = FindByPathOrName(s.path, ignored);
    const TypeInfo* t = FindType(s.type);
    if (!go || !t) return false;
    for (auto& c : go->components()) {
        // Destroyed components are passed over, and a component of a derived type counts as a
        // match. The first live match decides the result.
        if (c->destroyed() || !c->type() || !c->type()->IsA(t)) continue;
        const TypeInfo* owner = nullptr;
        const FieldInfo* f = t->FindField(s.field, &owner);
        if (!f) return false;
        // The field may be declared in a base type, so the component pointer is converted to the
        // declaring type before the field is read through it.
        out = f->write(AsType(c.get(), owner));
        return true;
    }
    return false;
}
}  // namespace

// Replaces the hook for all runners; passing an empty one brings back the behaviour of only
// logging ad steps.
void SetAdStepHook(AdStepHook hook) { AdHook() = std::move(hook); }

ScriptRunner::ScriptRunner(Script script, DumpFn dump) : script_(std::move(script)), dump_(std::move(dump)) {}

// Besides the answer, this gives the moment the step fell due, which RunDue keeps as the anchor
// for later `After` steps. For `At`, `After` and `On` it is the planned time, so frame lag does
// not pile up: with the anchor at 2.0, a delay of 0.5 gives 2.5 even if the frame comes at 2.51,
// and another 0.5 leads to 3.0.
bool ScriptRunner::Due(const ScriptStep& s, double& moment, std::string& error) const {
    const double now = Time::unscaledTime;
    switch (s.when) {
        case StepWhen::At:
            moment = s.time;
            return now + kTimeSlack >= moment;
        case StepWhen::After:
            moment = anchor_ + s.time;
            return now + kTimeSlack >= moment;
        case StepWhen::Frame:
            moment = now;
            return Time::frameCount >= s.frame;
        case StepWhen::On: {
            const EventRecorder* events = EventRecorder::current();
            if (!events) return false;
            for (const GameEvent& e : events->events()) {
                // Events from frames before the previous step was reached are ignored, while one
                // from that same frame still counts. The first match decides.
                if (e.name != s.event || e.frame < reachedFrame_) continue;
                moment = e.time + s.time;
                // The step waits for a later frame than the event's even with no delay: an event
                // of frame 10 lets it run in frame 11 at the earliest.
                return Time::frameCount > e.frame && now + kTimeSlack >= moment;
            }
            return false;
        }
        case StepWhen::Until: {
            moment = now;
            nlohmann::json field;
            if (!ReadField(s, field)) return false;
            bool same = false;
            if (!SameValue(field, s.expected, same, error)) {
                // A non-empty error is what tells RunDue to fail the script instead of waiting on.
                error = s.type + "." + s.field + " of '" + s.path + "': " + error;
                return false;
            }
            return same == s.equal;
        }
    }
    return false;
}

// The timed ends are checked against the next planned run, not the clock, so a run falling exactly
// on the end still happens. With start 1.0, interval 0.5 and an end 1.0 after the start, runs are
// planned at 1.5 and 2.0, and the repeat ends once the next would be 2.5.
bool ScriptRunner::Ended(const Repeat& r) const {
    const ScriptStep& s = script_.steps[r.step];
    switch (s.until) {
        case RepeatEnd::At:
            return r.next > s.untilTime + kTimeSlack;
        case RepeatEnd::After:
            return r.next > r.start + s.untilTime + kTimeSlack;
        case RepeatEnd::Event:
            // Events from the repeat's first frame on count, but one ends the repeat only when its
            // own frame is over.
            if (const EventRecorder* events = EventRecorder::current())
                for (const GameEvent& e : events->events())
                    if (e.name == s.untilEvent && e.frame >= r.startFrame && e.frame < Time::frameCount) return true;
            return false;
    }
    return true;
}

// Setting failed_ stops the loops in RunDue and RunRepeats, so no further step runs after the
// first error.
void ScriptRunner::Fail(const ScriptStep& s, const std::string& error) {
    failed_ = true;
    error_ = script_.file + ":" + std::to_string(s.line) + ": " + error;
}

bool ScriptRunner::Run(const ScriptStep& s) {
    std::string err;
    if (!Execute(s, err)) {
        Fail(s, err);
        return false;
    }
    // The log shows each step among the game's own lines, with the frame it ran in.
    Debug::Log("script: line " + std::to_string(s.line) + " ran at frame " + std::to_string(Time::frameCount));
    return true;
}

// Erasing moves the following entry into place i, so the index stays put then. The reference r is
// used again after Run, so an action must not add or remove repeats.
void ScriptRunner::RunRepeats() {
    const double now = Time::unscaledTime;
    for (size_t i = 0; i < repeats_.size() && !quit_ && !failed_;) {
        Repeat& r = repeats_[i];
        if (Ended(r)) {
            repeats_.erase(repeats_.begin() + static_cast<long>(i));
            continue;
        }
        if (now + kTimeSlack < r.next) {
            ++i;
            continue;
        }
        const ScriptStep& s = script_.steps[r.step];
        if (!Run(s)) return;
        // At most one run a frame: runs whose moment has passed meanwhile are skipped.
        const double interval = s.interval;
        // The next run is taken from the grid that begins at the start, so late frames cause no
        // drift. With start 1.0, interval 0.5 and now 2.2, floor(1.2 / 0.5) + 1 is 3 and the next
        // run is at 2.5. The interval must be above zero.
        r.next = r.start + interval * (std::floor((now + kTimeSlack - r.start) / interval) + 1);
        ++i;
    }
}

// Each call first releases the keys tapped during the previous one, then serves running repeats,
// then runs script steps in order until one is not due. Several steps can therefore run in the
// same frame.
void ScriptRunner::RunDue() {
    // A tap is held for one frame so that both edges are seen.
    std::vector<std::string> taps;
    // Emptying the list before any step runs keeps taps made during this call pressed until the
    // next one.
    taps.swap(tapped_);
    for (auto& k : taps) {
        std::string ignored;
        player::QueueKey(k, false, ignored);
    }
    RunRepeats();
    while (!quit_ && !failed_ && next_ < script_.steps.size()) {
        const size_t index = next_;
        const ScriptStep& s = script_.steps[index];
        double moment = 0;
        std::string err;
        if (!Due(s, moment, err)) {
            // Without a message the step is merely not due yet and is tried again on the next
            // call.
            if (!err.empty()) Fail(s, err);
            return;
        }
        // The position, anchor and frame are moved on before the action runs, so the next step is
        // measured from this one, and a following `On` step accepts events from this frame onward.
        anchor_ = moment;
        ++next_;
        reachedFrame_ = Time::frameCount;
        if (!Run(s)) return;
        // The first run has just happened above, so only the next grid point after now is planned:
        // moment 3.0, interval 1.0 and now 3.02 give 4.0. A repeat whose end comes before that is
        // not stored.
        if (s.repeats) {
            const double now = Time::unscaledTime;
            Repeat r{index, moment, Time::frameCount, 0};
            r.next = moment + s.interval * (std::floor((now + kTimeSlack - moment) / s.interval) + 1);
            if (!Ended(r)) repeats_.push_back(r);
        }
    }
}

// Only steps waiting for an event or a field value give a text; steps bound to a time or frame,
// and a finished script, give an empty string.
std::string ScriptRunner::waiting() const {
    if (next_ >= script_.steps.size()) return "";
    const ScriptStep& s = script_.steps[next_];
    std::string where = script_.file + ":" + std::to_string(s.line) + ": waiting for ";
    if (s.when == StepWhen::On) return where + s.event;
    if (s.when == StepWhen::Until)
        return where + s.path + " " + s.type + "." + s.field + (s.equal ? " == " : " != ") + s.expected;
    return "";
}

// Verbs that act on an object have it looked up first, so the second switch can rely on go being
// set for them and a failed lookup ends the step with the finder's message.
bool ScriptRunner::Execute(const ScriptStep& s, std::string& error) {
    GameObject* go = nullptr;
    switch (s.verb) {
        case StepVerb::Click:
        case StepVerb::Press:
        case StepVerb::Release:
        case StepVerb::Slider:
        case StepVerb::Drag:
        case StepVerb::Call:
            go = FindByPathOrName(s.path, error);
            if (!go) return false;
            break;
        default:
            break;
    }
    switch (s.verb) {
        case StepVerb::Click:
            return player::UiClick(go, error);
        case StepVerb::Press:
            return player::UiPress(go, error);
        case StepVerb::Release:
            return player::UiRelease(go, error);
        case StepVerb::Slider:
            return player::UiSetValue(go, s.value, error);
        case StepVerb::Drag:
            return player::UiDrag(go, s.delta, error);
        case StepVerb::KeyDown:
            return player::QueueKey(s.key, true, error);
        case StepVerb::KeyUp:
            return player::QueueKey(s.key, false, error);
        // Only the press is queued here; the key is remembered for RunDue to release, and a press
        // that fails leaves nothing to release.
        case StepVerb::KeyTap:
            if (!player::QueueKey(s.key, true, error)) return false;
            tapped_.push_back(s.key);
            return true;
        case StepVerb::Call: {
            const TypeInfo* t = FindType(s.type);
            if (!t) {
                error = "unknown component type '" + s.type + "'";
                return false;
            }
            for (auto& c : go->components())
                if (!c->destroyed() && c->type() && c->type()->IsA(t))
                    return CallMethodText(c.get(), s.method, s.arg, error);
            error = "'" + s.path + "' has no " + s.type + " component";
            return false;
        }
        case StepVerb::AdComplete:
        case StepVerb::AdSkip:
            if (!AdHook()) {
                // Nothing shows ads in this build: the step is noted and the run goes on.
                Debug::Log(std::string("script: ad ") + (s.verb == StepVerb::AdComplete ? "complete" : "skip") +
                           " (no ad service)");
                return true;
            }
            return AdHook()(s.verb == StepVerb::AdComplete, error);
        case StepVerb::Dump:
            if (!dump_) {
                error = "dumps are not available in this run";
                return false;
            }
            return dump_(s.file, error);
        case StepVerb::Quit:
            // The flag ends the loops in RunDue and RunRepeats, so steps due in the same frame
            // after this one do not run.
            quit_ = true;
            return true;
        // Waiting needs no action: the delay was spent in Due, and the step's moment has already
        // become the new anchor.
        case StepVerb::Wait:
            return true;
    }
    return false;
}
}  // namespace rr
