#pragma once
// Helpers for sessions played through the built program: a script's event times filled in, and
// the state read back from the dumps the session wrote.
#include <cstdio>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "app/app_runner.h"

namespace scenetest {
using namespace apptest;

/// Seconds as a script step writes them.
inline std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", s);
    return buf;
}

/// True when the object at `path` is switched on itself (a panel the menu shows or hides).
inline bool Shown(const json& dump, const std::string& path) {
    json o = ObjectAt(dump, path);
    return !o.is_null() && o["activeSelf"].get<bool>();
}

/// True when the object at `path` is on screen: itself and every parent switched on.
inline bool Visible(const json& dump, const std::string& path) {
    json o = ObjectAt(dump, path);
    return !o.is_null() && o["activeInHierarchy"].get<bool>();
}

/// The coin balance a dump's prefs hold (0 when none is stored).
inline int Coins(const json& d) { return d["prefs"].value("coins", 0); }
/// A stored number, or -1 when the key is not stored at all.
inline int Pref(const json& d, const std::string& key) { return d["prefs"].value(key, -1); }
/// A carried global of the dump, or null when there is none of that name.
inline json Static(const json& d, const std::string& name) {
    auto it = d["statics"].find(name);
    return it == d["statics"].end() ? json() : *it;
}
/// The text shown by the Text at `path`, or a note saying there is none.
inline std::string TextOf(const json& d, const std::string& path) {
    json f = FieldsOf(d, path, "Text");
    return f.is_null() ? "<no text at " + path + ">" : f["text"].get<std::string>();
}

/// Script text with {out} replaced by `out` and each {EVENT+S} or {EVENT-S} by the event's time
/// plus or minus S. The session stops before the first line naming an event not in `events`:
/// everything from there on happens after that event, whose time a run of this very text finds.
inline std::string ExpandSession(const std::string& text, const std::map<std::string, double>& events,
                                 const std::string& out) {
    static const std::regex token(R"(\{([a-z][a-z0-9]*)([+-][0-9.]+)\})");
    std::istringstream in(text);
    std::string line, result;
    while (std::getline(in, line)) {
        std::string done, rest = line;
        std::smatch m;
        while (std::regex_search(rest, m, token)) {
            auto it = events.find(m[1].str());
            if (it == events.end()) return result;
            done += m.prefix().str() + Seconds(it->second + std::stod(m[2].str()));
            rest = m.suffix().str();
        }
        done += rest;
        result += std::regex_replace(done, std::regex(R"(\{out\})"), out) + "\n";
    }
    return result;
}

/// Script text with each {word} of `words` replaced by its text (a step, a button's name).
inline std::string FillWords(std::string text, const std::map<std::string, std::string>& words) {
    for (auto& [word, value] : words) {
        const std::string token = "{" + word + "}";
        for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
            text.replace(at, token.size(), value);
    }
    return text;
}

/// Script steps that do nothing ("key up" of a key not held), one in each frame from 1 to
/// `frames`: each stamps its frame in the log ("script: line L ran at frame F").
inline std::string FrameStamps(int frames) {
    std::string out;
    for (int f = 1; f <= frames; ++f) out += "frame " + std::to_string(f) + " key up F12\n";
    return out;
}

/// Unscaled time of the frame in which a session stamped with FrameStamps wrote its nth log line
/// equal to `line` (the last stamp before it), or -1 when it never did.
inline double TimeOfLogLine(const std::string& log, const std::string& line, int nth = 1,
                            double frameTime = 1.0 / 60.0) {
    static const std::regex stamp(R"(^\[info\] script: line \d+ ran at frame (\d+)$)");
    std::istringstream in(log);
    long long frame = -1;
    std::string l;
    while (std::getline(in, l)) {
        std::smatch m;
        if (std::regex_match(l, m, stamp))
            frame = std::stoll(m[1].str());
        else if (l == line && --nth == 0)
            return frame < 0 ? -1 : static_cast<double>(frame) * frameTime;
    }
    return -1;
}
}  // namespace scenetest
