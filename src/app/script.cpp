#include "app/script.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/player_actions.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/reflect/type_info.h"
#include "engine/scene/path_resolver.h"

namespace rr {
namespace {
constexpr double kTimeSlack = 1e-6;  // frame times add up with rounding

AdStepHook& AdHook() {
    static AdStepHook h;
    return h;
}

// Splits a line into words; "double quotes" group words with spaces, \" and \\ escape inside them.
// A '#' that starts a word begins a comment.
bool Tokenize(const std::string& line, std::vector<std::string>& out, std::string& error) {
    size_t i = 0, n = line.size();
    while (i < n) {
        while (i < n && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= n || line[i] == '#') break;
        std::string tok;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < n) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < n && (line[i] == '"' || line[i] == '\\')) c = line[i++];
                tok += c;
            }
            if (!closed) {
                error = "unterminated quote";
                return false;
            }
            if (i < n && !std::isspace(static_cast<unsigned char>(line[i]))) {
                error = "a closing quote must end its word";
                return false;
            }
        } else {
            while (i < n && !std::isspace(static_cast<unsigned char>(line[i]))) tok += line[i++];
        }
        out.push_back(tok);
    }
    return true;
}

bool ParseDouble(const std::string& s, double& v) {
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return false;
    char* end = nullptr;
    errno = 0;
    v = std::strtod(s.c_str(), &end);
    return errno == 0 && *end == '\0' && std::isfinite(v);
}

bool ParseFrame(const std::string& s, long long& v) {
    if (s.empty() || !std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    char* end = nullptr;
    errno = 0;
    v = std::strtoll(s.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

std::string Num(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

// Parses the words after the time into the step; false with a message.
bool ParseAction(const std::vector<std::string>& t, size_t i, ScriptStep& s, std::string& error) {
    if (i >= t.size()) {
        error = "missing action after the time";
        return false;
    }
    const std::string verb = t[i++];
    size_t left = t.size() - i;
    auto need = [&](size_t min, size_t max, const char* usage) {
        if (left < min) {
            error = "missing argument: " + std::string(usage);
            return false;
        }
        if (left > max) {
            error = "too many arguments: " + std::string(usage);
            return false;
        }
        return true;
    };
    auto number = [&](const std::string& text, float& out, const char* what) {
        double d = 0;
        if (!ParseDouble(text, d)) {
            error = "bad number '" + text + "' for " + what;
            return false;
        }
        out = static_cast<float>(d);
        return true;
    };
    if (verb == "click" || verb == "press" || verb == "release") {
        if (!need(1, 1, (verb + " PATH").c_str())) return false;
        s.verb = verb == "click" ? StepVerb::Click : verb == "press" ? StepVerb::Press : StepVerb::Release;
        s.path = t[i];
    } else if (verb == "slider") {
        if (!need(2, 2, "slider PATH VALUE")) return false;
        s.verb = StepVerb::Slider;
        s.path = t[i];
        if (!number(t[i + 1], s.value, "the slider value")) return false;
    } else if (verb == "drag") {
        if (!need(3, 3, "drag PATH DX DY")) return false;
        s.verb = StepVerb::Drag;
        s.path = t[i];
        if (!number(t[i + 1], s.delta.x, "DX") || !number(t[i + 2], s.delta.y, "DY")) return false;
    } else if (verb == "key") {
        if (!need(2, 2, "key down|up|tap KEY")) return false;
        const std::string& edge = t[i];
        if (edge == "down")
            s.verb = StepVerb::KeyDown;
        else if (edge == "up")
            s.verb = StepVerb::KeyUp;
        else if (edge == "tap")
            s.verb = StepVerb::KeyTap;
        else {
            error = "expected key down, up or tap, found '" + edge + "'";
            return false;
        }
        s.key = t[i + 1];
    } else if (verb == "call") {
        if (!need(2, 3, "call PATH TYPE.METHOD [ARG]")) return false;
        s.verb = StepVerb::Call;
        s.path = t[i];
        const std::string& tm = t[i + 1];
        size_t dot = tm.rfind('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == tm.size()) {
            error = "expected TYPE.METHOD, found '" + tm + "'";
            return false;
        }
        s.type = tm.substr(0, dot);
        s.method = tm.substr(dot + 1);
        if (left == 3) {
            s.hasArg = true;
            s.arg = t[i + 2];
        }
    } else if (verb == "ad") {
        if (!need(1, 1, "ad complete|skip")) return false;
        if (t[i] == "complete")
            s.verb = StepVerb::AdComplete;
        else if (t[i] == "skip")
            s.verb = StepVerb::AdSkip;
        else {
            error = "expected ad complete or skip, found '" + t[i] + "'";
            return false;
        }
    } else if (verb == "dump") {
        if (!need(0, 1, "dump [FILE]")) return false;
        s.verb = StepVerb::Dump;
        if (left == 1) s.file = t[i];
    } else if (verb == "quit") {
        if (!need(0, 0, "quit")) return false;
        s.verb = StepVerb::Quit;
    } else {
        error = "unknown action '" + verb + "'";
        return false;
    }
    return true;
}
}  // namespace

bool ParseScript(const std::string& text, const std::string& file, Script& out, std::string& error) {
    out = Script{};
    out.file = file;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    double lastTime = 0;    // latest step time known while parsing
    bool timeKnown = true;  // false after a frame step: "+S" then counts from run time
    long long lastFrame = 0;
    auto fail = [&](const std::string& msg) {
        error = file + ":" + std::to_string(lineNo) + ": " + msg;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> t;
        std::string err;
        if (!Tokenize(line, t, err)) return fail(err);
        if (t.empty()) continue;
        ScriptStep s;
        s.line = lineNo;
        size_t i = 1;
        const std::string& w = t[0];
        if (w == "frame") {
            if (t.size() < 2) return fail("missing frame number after 'frame'");
            if (!ParseFrame(t[1], s.frame)) return fail("bad frame number '" + t[1] + "'");
            if (s.frame < lastFrame)
                return fail("frame " + t[1] + " is before the previous step (frame " + std::to_string(lastFrame) + ")");
            s.when = StepWhen::Frame;
            lastFrame = s.frame;
            timeKnown = false;
            i = 2;
        } else if (!w.empty() && w[0] == '+') {
            if (!ParseDouble(w.substr(1), s.time) || s.time < 0) return fail("bad time '" + w + "'");
            s.when = StepWhen::After;
            if (timeKnown) lastTime += s.time;
        } else {
            if (!ParseDouble(w, s.time)) {
                bool looksLikeVerb = !w.empty() && std::isalpha(static_cast<unsigned char>(w[0]));
                return fail(looksLikeVerb
                                ? "a step starts with a time (seconds, +seconds or frame N), found '" + w + "'"
                                : "bad time '" + w + "'");
            }
            if (s.time < 0) return fail("bad time '" + w + "'");
            if (s.time + kTimeSlack < lastTime)
                return fail("time " + w + " is before the previous step (" + Num(lastTime) + ")");
            s.when = StepWhen::At;
            lastTime = s.time;
            timeKnown = true;
        }
        if (!ParseAction(t, i, s, err)) return fail(err);
        out.steps.push_back(std::move(s));
    }
    return true;
}

bool LoadScript(const std::string& path, Script& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseScript(ss.str(), path, out, error);
}

bool CheckScript(const Script& script, bool haveDumpFile, std::string& error) {
    for (auto& s : script.steps) {
        std::string where = script.file + ":" + std::to_string(s.line) + ": ";
        if (s.verb == StepVerb::Call) {
            const TypeInfo* t = FindType(s.type);
            if (!t || !t->isComponent) {
                error = where + "unknown component type '" + s.type + "'";
                return false;
            }
            const MethodInfo* m = t->FindMethod(s.method);
            if (!m) {
                error = where + s.type + " has no operation '" + s.method + "'";
                return false;
            }
            if (m->arg == ArgKind::None && s.hasArg) {
                error = where + s.type + "." + s.method + " takes no argument";
                return false;
            }
            if (m->arg != ArgKind::None && !s.hasArg) {
                error = where + s.type + "." + s.method + " needs an argument";
                return false;
            }
        } else if (s.verb == StepVerb::KeyDown || s.verb == StepVerb::KeyUp || s.verb == StepVerb::KeyTap) {
            if (!glue::KnownKey(s.key)) {
                error = where + "unknown key '" + s.key + "'";
                return false;
            }
        } else if (s.verb == StepVerb::Dump && s.file.empty() && !haveDumpFile) {
            error = where + "dump without a file needs --dump FILE";
            return false;
        }
    }
    return true;
}

void SetAdStepHook(AdStepHook hook) { AdHook() = std::move(hook); }

// ---------------------------------------------------------------- runner

ScriptRunner::ScriptRunner(Script script, DumpFn dump) : script_(std::move(script)), dump_(std::move(dump)) {}

bool ScriptRunner::Due(const ScriptStep& s) const {
    switch (s.when) {
        case StepWhen::At:
            return Time::unscaledTime + kTimeSlack >= s.time;
        case StepWhen::After:
            return Time::unscaledTime + kTimeSlack >= anchor_ + s.time;
        case StepWhen::Frame:
            return Time::frameCount >= s.frame;
    }
    return false;
}

void ScriptRunner::RunDue() {
    // A tap is held for one frame so that both edges are seen.
    std::vector<std::string> taps;
    taps.swap(tapped_);
    for (auto& k : taps) {
        std::string ignored;
        glue::QueueKey(k, false, ignored);
    }
    while (!quit_ && !failed_ && next_ < script_.steps.size()) {
        const ScriptStep& s = script_.steps[next_];
        if (!Due(s)) break;
        std::string err;
        if (!Execute(s, err)) {
            failed_ = true;
            error_ = script_.file + ":" + std::to_string(s.line) + ": " + err;
            return;
        }
        // The log shows each step among the game's own lines, with the frame it ran in.
        Debug::Log("script: line " + std::to_string(s.line) + " ran at frame " + std::to_string(Time::frameCount));
        if (s.when == StepWhen::At)
            anchor_ = s.time;
        else if (s.when == StepWhen::After)
            anchor_ += s.time;
        else
            anchor_ = Time::unscaledTime;
        ++next_;
    }
}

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
            return glue::UiClick(go, error);
        case StepVerb::Press:
            return glue::UiPress(go, error);
        case StepVerb::Release:
            return glue::UiRelease(go, error);
        case StepVerb::Slider:
            return glue::UiSetValue(go, s.value, error);
        case StepVerb::Drag:
            return glue::UiDrag(go, s.delta, error);
        case StepVerb::KeyDown:
            return glue::QueueKey(s.key, true, error);
        case StepVerb::KeyUp:
            return glue::QueueKey(s.key, false, error);
        case StepVerb::KeyTap:
            if (!glue::QueueKey(s.key, true, error)) return false;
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
            quit_ = true;
            return true;
    }
    return false;
}
}  // namespace rr
