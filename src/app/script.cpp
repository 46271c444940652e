/*
 * Turns script text into a list of steps and checks their names against the reflected types and
 * known keys before a run. LoadScript hands a file's text to ParseScript, which cuts each line
 * into words with Tokenize, reads when the step is due, takes an optional repeat with ParseEvery
 * and leaves the rest to ParseAction; a wait line goes to ParseWait instead. An index into the
 * words passes between these stages, so each must leave it on the first word it did not use.
 * Helpers return false with a bare message, and ParseScript puts file and line in front.
 * CheckScript works on the finished steps.
 */
#include "app/script.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/event_recorder.h"
#include "app/player_actions.h"
#include "engine/reflect/type_info.h"

namespace rr {
namespace {
// Keeps sums of "+S" from refusing an equal time: three steps of +0.1 add up to slightly more than
// 0.3, and a following step at 0.3 must still be accepted.
constexpr double kTimeSlack = 1e-6;  // frame times add up with rounding

// Splits a line into words; "double quotes" group words with spaces, \" and \\ escape inside them.
// A '#' that starts a word begins a comment.
bool Tokenize(const std::string& line, std::vector<std::string>& out, std::string& error) {
    size_t i = 0, n = line.size();
    while (i < n) {
        while (i < n && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        // Tested only where a word starts, so a#b stays one word and a quoted "#1" is text.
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
                // Any other backslash is kept as it stands, so "a\b" keeps its backslash while
                // "a\"b" gives a"b.
                if (c == '\\' && i < n && (line[i] == '"' || line[i] == '\\')) c = line[i++];
                tok += c;
            }
            if (!closed) {
                error = "unterminated quote";
                return false;
            }
            // i is just past the closing quote here, so "a"b is refused. A quote inside a bare
            // word is an ordinary character: a"b is one word of three characters.
            if (i < n && !std::isspace(static_cast<unsigned char>(line[i]))) {
                error = "a closing quote must end its word";
                return false;
            }
        } else {
            while (i < n && !std::isspace(static_cast<unsigned char>(line[i]))) tok += line[i++];
        }
        // A pair of quotes with nothing between them yields an empty word, which is why callers
        // test empty() before looking at a word's first character.
        out.push_back(tok);
    }
    return true;
}

// Demanding a leading digit shuts out the signs and leading spaces that strtoll would accept.
// Trailing text such as "12x" fails on *end, and a number too large for long long fails through
// errno. v may be overwritten even when the result is false.
bool ParseFrame(const std::string& s, long long& v) {
    if (s.empty() || !std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    char* end = nullptr;
    errno = 0;
    v = std::strtoll(s.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

// Uses the stream's default six significant digits, so 12.3456789 reads 12.3457. That is enough
// for messages, and comparisons use the full double.
std::string Num(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

std::string EventList() {
    std::string out;
    for (const std::string& n : EventNames()) out += (out.empty() ? "" : ", ") + n;
    return out;
}

bool ParseEvent(const std::string& word, std::string& event, std::string& error) {
    if (!IsEventName(word)) {
        error = "unknown event '" + word + "' (events: " + EventList() + ")";
        return false;
    }
    event = word;
    return true;
}

// Splits TYPE.NAME; false with a message naming `usage`.
bool SplitDotted(const std::string& word, std::string& type, std::string& name, const char* usage, std::string& error) {
    // Splits at the last dot, so A.B.C gives type A.B and name C. A dot at either end would leave
    // one half empty and is refused; type and name are written only on success.
    size_t dot = word.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == word.size()) {
        error = std::string("expected ") + usage + ", found '" + word + "'";
        return false;
    }
    type = word.substr(0, dot);
    name = word.substr(dot + 1);
    return true;
}

// Parses "every S until END" at t[i] and moves i past it; false with a message.
bool ParseEvery(const std::vector<std::string>& t, size_t& i, ScriptStep& s, std::string& error) {
    const char* usage = "every S until END ACTION";
    // t[i] is "every" itself, so the interval, "until" and the end must exist at i + 1 to i + 3. A
    // missing action is not noticed here but by ParseAction.
    if (i + 3 >= t.size() || t[i + 2] != "until") {
        error = std::string("expected ") + usage;
        return false;
    }
    // Zero is refused too, since a repeat has to move forward in time between its runs.
    if (!ParseScriptNumber(t[i + 1], s.interval) || s.interval <= 0) {
        error = "bad interval '" + t[i + 1] + "' for every (seconds, more than 0)";
        return false;
    }
    const std::string& end = t[i + 3];
    // The plus sign has to be tested before the plain number: strtod also accepts "+4", which
    // would then be taken as the absolute time 4 instead of 4 seconds after the first run.
    if (!end.empty() && end[0] == '+') {
        if (!ParseScriptNumber(end.substr(1), s.untilTime) || s.untilTime < 0) {
            error = "bad end '" + end + "' for every";
            return false;
        }
        s.until = RepeatEnd::After;
    } else if (ParseScriptNumber(end, s.untilTime)) {
        if (s.untilTime < 0) {
            error = "bad end '" + end + "' for every";
            return false;
        }
        s.until = RepeatEnd::At;
    } else if (IsEventName(end)) {
        s.until = RepeatEnd::Event;
        s.untilEvent = end;
    } else {
        error = "every ... until takes a time, +seconds or an event (" + EventList() + "), found '" + end + "'";
        return false;
    }
    s.repeats = true;
    // Steps over every, S, until and END. In "12 every 0.5 until 16.5 key tap A" i goes from 1 to
    // 5, the index of "key".
    i += 4;
    return true;
}

// Parses "wait until PATH TYPE.FIELD ==|!= VALUE"; false with a message.
bool ParseWait(const std::vector<std::string>& t, ScriptStep& s, std::string& error) {
    const char* usage = "wait until PATH TYPE.FIELD == VALUE";
    if (t.size() < 2 || t[1] != "until") {
        error = std::string("expected ") + usage;
        return false;
    }
    // A wait line has exactly six words, so a VALUE with spaces must be quoted to count as one.
    if (t.size() < 6) {
        error = std::string("missing argument: ") + usage;
        return false;
    }
    if (t.size() > 6) {
        error = std::string("too many arguments: ") + usage;
        return false;
    }
    s.when = StepWhen::Until;
    s.verb = StepVerb::Wait;
    s.path = t[2];
    if (!SplitDotted(t[3], s.type, s.field, "TYPE.FIELD", error)) return false;
    if (t[4] != "==" && t[4] != "!=") {
        error = "expected == or != after " + t[3] + ", found '" + t[4] + "'";
        return false;
    }
    s.equal = t[4] == "==";
    // Stays text because the field's kind is not looked up while parsing.
    s.expected = t[5];
    return true;
}

// Parses the words after the time into the step; false with a message.
bool ParseAction(const std::vector<std::string>& t, size_t i, ScriptStep& s, std::string& error) {
    if (i >= t.size()) {
        error = "missing action after the time";
        return false;
    }
    const std::string verb = t[i++];
    // Counts the words after the verb, with i already on the first of them.
    size_t left = t.size() - i;
    // Checks the argument count for one verb. The reads of t[i], t[i + 1] and t[i + 2] below rely
    // on it having returned true first.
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
        if (!ParseScriptNumber(text, d)) {
            error = "bad number '" + text + "' for " + what;
            return false;
        }
        out = static_cast<float>(d);
        return true;
    };
    if (verb == "click" || verb == "press" || verb == "release") {
        // The joined usage string is a temporary that lives until the whole condition is
        // evaluated, so its c_str() stays valid during the call.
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
        // Any word is accepted as a key name here; CheckScript refuses unknown ones.
        s.key = t[i + 1];
    } else if (verb == "call") {
        if (!need(2, 3, "call PATH TYPE.METHOD [ARG]")) return false;
        s.verb = StepVerb::Call;
        s.path = t[i];
        if (!SplitDotted(t[i + 1], s.type, s.method, "TYPE.METHOD", error)) return false;
        // hasArg tells a missing argument from an empty one: a call ending in "" has three words
        // left and gets hasArg with an empty arg.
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
        // Without a file name s.file stays empty, and CheckScript then requires a --dump file.
        if (left == 1) s.file = t[i];
    } else if (verb == "quit") {
        if (!need(0, 0, "quit")) return false;
        s.verb = StepVerb::Quit;
    } else if (verb == "wait" || verb == "on") {
        // Reached by lines such as "0.5 wait until ...", where a time comes first. The special
        // message is more help than "unknown action".
        error = "'" + verb + "' takes the place of the time, not an action after it";
        return false;
    } else if (verb == "every") {
        // ParseEvery has already taken the first every, so this one stands where the action
        // belongs.
        error = "an every step repeats one action, not another every";
        return false;
    } else {
        error = "unknown action '" + verb + "'";
        return false;
    }
    return true;
}
}  // namespace

// strtod skips leading spaces, so those are refused up front. The whole text must be used, which
// rejects "2s"; 1e999 fails through errno, and isfinite rejects the words "inf" and "nan" that
// strtod accepts. errno is cleared first because a successful call leaves an old value in place.
bool ParseScriptNumber(const std::string& s, double& v) {
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return false;
    char* end = nullptr;
    errno = 0;
    v = std::strtod(s.c_str(), &end);
    return errno == 0 && *end == '\0' && std::isfinite(v);
}

bool ParseScript(const std::string& text, const std::string& file, Script& out, std::string& error) {
    // Clears earlier contents, so after a failure out holds just the steps before the bad line.
    out = Script{};
    out.file = file;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    double lastTime = 0;    // latest step time known while parsing
    bool timeKnown = true;  // false after a frame, on or wait step: "+S" then counts from run time
    long long lastFrame = 0;
    // Returns false so that callers can write return fail(...); it captures lineNo by reference
    // and so names the current line.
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
        // Blank and comment lines make no step, but they were already counted, so line numbers
        // match the file.
        if (t.empty()) continue;
        ScriptStep s;
        s.line = lineNo;
        // Index of the first word after the time. One word is the usual case; the branches below
        // set 0 for a bare every, 2 for frame N or on EVENT, and 3 for on EVENT +S.
        size_t i = 1;
        const std::string& w = t[0];
        if (w == "wait") {
            if (!ParseWait(t, s, err)) return fail(err);
            // When the wait ends is known only during the run, so later "+S" steps cannot be added
            // to lastTime.
            timeKnown = false;
            out.steps.push_back(std::move(s));
            continue;
        }
        if (w == "every") {
            // Without a time of its own it starts as soon as it is reached.
            s.when = StepWhen::After;
            // Leaves i on "every" itself so that the shared ParseEvery call below reads it. s.time
            // stays 0, the same as +0, and lastTime needs no change.
            i = 0;
        } else if (w == "on") {
            if (t.size() < 2) return fail("missing event after 'on' (events: " + EventList() + ")");
            if (!ParseEvent(t[1], s.event, err)) return fail(err);
            s.when = StepWhen::On;
            i = 2;
            // The delay needs its plus sign. In "on deadend 0.1 dump" the 0.1 is taken for the
            // action and refused as unknown.
            if (t.size() > 2 && !t[2].empty() && t[2][0] == '+') {
                if (!ParseScriptNumber(t[2].substr(1), s.time) || s.time < 0) return fail("bad time '" + t[2] + "'");
                i = 3;
            }
            timeKnown = false;
        } else if (w == "frame") {
            if (t.size() < 2) return fail("missing frame number after 'frame'");
            if (!ParseFrame(t[1], s.frame)) return fail("bad frame number '" + t[1] + "'");
            // Frame numbers are compared only with earlier frame steps, as their time in seconds
            // is not known here. The same frame may be named again.
            if (s.frame < lastFrame)
                return fail("frame " + t[1] + " is before the previous step (frame " + std::to_string(lastFrame) + ")");
            s.when = StepWhen::Frame;
            lastFrame = s.frame;
            timeKnown = false;
            i = 2;
        } else if (!w.empty() && w[0] == '+') {
            if (!ParseScriptNumber(w.substr(1), s.time) || s.time < 0) return fail("bad time '" + w + "'");
            s.when = StepWhen::After;
            // After 0.5 and then +1, lastTime is 1.5, so a later step at 1.2 is refused.
            if (timeKnown) lastTime += s.time;
        } else {
            if (!ParseScriptNumber(w, s.time)) {
                bool looksLikeVerb = !w.empty() && std::isalpha(static_cast<unsigned char>(w[0]));
                return fail(looksLikeVerb ? "a step starts with a time (seconds, +seconds or frame N), on EVENT, "
                                            "every or wait until; found '" +
                                                w + "'"
                                          : "bad time '" + w + "'");
            }
            if (s.time < 0) return fail("bad time '" + w + "'");
            // lastTime is kept through frame, on and wait steps, so a step at 10, then one on an
            // event, then one at 8 is still an error.
            if (s.time + kTimeSlack < lastTime)
                return fail("time " + w + " is before the previous step (" + Num(lastTime) + ")");
            s.when = StepWhen::At;
            lastTime = s.time;
            // A plain time gives later "+S" steps a fixed base again.
            timeKnown = true;
        }
        if (i < t.size() && t[i] == "every") {
            if (!ParseEvery(t, i, s, err)) return fail(err);
            // Only an absolute end can be compared, and only while the start is known: "12 every
            // 0.5 until 10" is refused, but after an on step the same end passes.
            if (s.until == RepeatEnd::At && timeKnown && s.untilTime + kTimeSlack < lastTime)
                return fail("every ... until " + Num(s.untilTime) + " ends before it starts (" + Num(lastTime) + ")");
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
    // An empty file gives empty text, which parses to a script with no steps and is no error.
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseScript(ss.str(), path, out, error);
}

// Stops at the first problem in file order. Object paths are not looked up here, so a wrong path
// passes this check.
bool CheckScript(const Script& script, bool haveDumpFile, std::string& error) {
    for (auto& s : script.steps) {
        std::string where = script.file + ":" + std::to_string(s.line) + ": ";
        if (s.verb == StepVerb::Call) {
            const TypeInfo* t = FindType(s.type);
            // A reflected type that is not a component gets the same message as an unknown one.
            if (!t || !t->isComponent) {
                error = where + "unknown component type '" + s.type + "'";
                return false;
            }
            const MethodInfo* m = t->FindMethod(s.method);
            if (!m) {
                error = where + s.type + " has no operation '" + s.method + "'";
                return false;
            }
            // Compares only whether an argument is present with what the method takes; its text is
            // not tested against the argument's kind.
            if (m->arg == ArgKind::None && s.hasArg) {
                error = where + s.type + "." + s.method + " takes no argument";
                return false;
            }
            if (m->arg != ArgKind::None && !s.hasArg) {
                error = where + s.type + "." + s.method + " needs an argument";
                return false;
            }
        } else if (s.verb == StepVerb::KeyDown || s.verb == StepVerb::KeyUp || s.verb == StepVerb::KeyTap) {
            if (!player::KnownKey(s.key)) {
                error = where + "unknown key '" + s.key + "'";
                return false;
            }
        } else if (s.verb == StepVerb::Wait) {
            const TypeInfo* t = FindType(s.type);
            if (!t || !t->isComponent) {
                error = where + "unknown component type '" + s.type + "'";
                return false;
            }
            // Confirms that the field exists, but not that the expected text suits its kind.
            if (!t->FindField(s.field)) {
                error = where + s.type + " has no field '" + s.field + "'";
                return false;
            }
        } else if (s.verb == StepVerb::Dump && s.file.empty() && !haveDumpFile) {
            error = where + "dump without a file needs --dump FILE";
            return false;
        }
    }
    return true;
}

}  // namespace rr
