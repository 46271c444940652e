#pragma once
// Helpers for sessions played through the built program: a script's words filled in, and the
// state read back from the dumps the session wrote, the game's events among it.
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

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

/// Script text with each {word} of `words` replaced by its text (a step, a button's name).
inline std::string FillWords(std::string text, const std::map<std::string, std::string>& words) {
    for (auto& [word, value] : words) {
        const std::string token = "{" + word + "}";
        for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
            text.replace(at, token.size(), value);
    }
    return text;
}

/// The headless frame time: the granularity of every moment a session sees.
constexpr double kFrame = 1.0 / 60.0;

/// The game events a dump lists, oldest first: all of them, or those named `name`.
inline std::vector<json> EventsOf(const json& d, const std::string& name = "") {
    std::vector<json> out;
    if (!d.contains("events")) return out;
    for (const json& e : d["events"])
        if (name.empty() || e["name"] == name) out.push_back(e);
    return out;
}

/// The nth (from 1) event named `name` a dump lists, or null.
inline json EventOf(const json& d, const std::string& name, int nth = 1) {
    std::vector<json> es = EventsOf(d, name);
    return nth >= 1 && nth <= static_cast<int>(es.size()) ? es[static_cast<size_t>(nth - 1)] : json();
}

/// The unscaled time of the nth event named `name`, or -1 when there is none.
inline double EventTime(const json& d, const std::string& name, int nth = 1) {
    json e = EventOf(d, name, nth);
    return e.is_null() ? -1 : e["time"].get<double>();
}

/// The names of a dump's events in order; only those in `only` when it is given.
inline std::vector<std::string> EventNamesOf(const json& d, const std::set<std::string>& only = {}) {
    std::vector<std::string> out;
    for (const json& e : EventsOf(d))
        if (only.empty() || only.count(e["name"].get<std::string>())) out.push_back(e["name"]);
    return out;
}

/// The routines ("routines") or delayed calls ("delayedCalls") a dump lists as still to run for
/// the `type` component of the object at `path`.
inline std::vector<json> PendingOf(const json& d, const std::string& kind, const std::string& path,
                                   const std::string& type) {
    std::vector<json> out;
    if (!d.contains("pending")) return out;
    for (const json& p : d["pending"][kind])
        if (p["object"] == path && p["type"] == type) out.push_back(p);
    return out;
}

/// Script text with {out} (the run's scratch folder) and each {word} of `words` filled in.
inline std::string SessionText(const std::string& text, const std::string& out,
                               std::map<std::string, std::string> words = {}) {
    words["out"] = out;
    return FillWords(text, words);
}
}  // namespace scenetest
