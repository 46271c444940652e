/*
 * Turns the JSON of a level plan into a LevelPlan and gathers messages about what is wrong with
 * it. The top-level settings come first, then the main line; ReadLine and ReadJunction call each
 * other, so the branches form a tree owned by the main line. A line's track is read before the
 * things that stand on it, because its length bounds their distances. CheckWayOn walks the
 * finished tree at the end. The helpers share one LoadContext, whose scopes follow the descent and
 * give messages their place in the JSON.
 */
#include "game/plan/plan_reader.h"

#include <cmath>
#include <initializer_list>
#include <sstream>

namespace plan {
namespace {
using rr::json;
using rr::JsonKind;
using rr::LoadContext;
using Keys = std::initializer_list<const char*>;

// The two turn triggers stand 40 and 30 m before the junction, so the sign must stand before them.
constexpr float kMinSign = 50;
// The sign and gap defaults also decide how much line a junction needs: with neither key given, it
// must stand at least 120 m from the start and 15 m plus kRunOn from the end.
constexpr float kDefaultSign = 120;
constexpr float kDefaultGap = 15;
constexpr float kDefaultRiverOffset = 45;
constexpr float kDefaultRoadOffset = 60;

// Stream formatting keeps messages short: 120 prints as 120, where std::to_string would give
// 120.000000.
std::string Fmt(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

std::string List(Keys keys) {
    std::string out;
    for (const char* k : keys) out += std::string(out.empty() ? "" : ", ") + k;
    return out;
}

/// Reads one plan; every check reports through the context and reading goes on, so one pass
/// finds every fault.
class Reader {
public:
    explicit Reader(LoadContext& ctx) : ctx_(ctx) {}

    // A value that fails its check leaves its field as it was, so a plan with errors may be partly
    // filled and must not be expanded.
    void Plan(const json& j, LevelPlan& out) {
        if (!Object(j, "a level plan")) return;
        Known(j, {"scene", "title", "description", "theme", "seed", "density", "time", "weather", "weatherButton",
                  "main"});
        Text(j, "scene", out.scene, true);
        Text(j, "title", out.title, true);
        Text(j, "description", out.description, true);
        if (Text(j, "theme", out.theme, true)) {
            LoadContext::Scope s(ctx_, "theme");
            // Taken while the scope is open, so it points at the theme key. ExpandPlan passes it
            // to LoadTheme, which runs after this context is gone.
            out.themeWhere = ctx_.Where();
        }
        if (j.contains("seed")) {
            LoadContext::Scope s(ctx_, "seed");
            // The unsigned test comes first so that a seed above the signed 64-bit range is not
            // read as a negative number. A seed written as 3.0 is a floating-point number and is
            // refused.
            if (j["seed"].is_number_unsigned() || (j["seed"].is_number_integer() && j["seed"].get<long long>() >= 0))
                out.seed = j["seed"].get<uint64_t>();
            else
                ctx_.Error("expected a whole number 0 or more, found " + JsonKind(j["seed"]));
        }
        // Set before the read, since Number leaves its output alone when an optional key is
        // absent.
        out.density = 1;
        Number(j, "density", out.density, false, 0, 4);
        std::string time = "day";
        if (Choice(j, "time", time, {"day", "night"})) out.night = time == "night";
        Choice(j, "weather", out.weather, {"clear", "cloudy", "rain", "snow"});
        // The expander has no step for this pair: WeatherStep would give 3, the same as a clear
        // night.
        if (out.night && out.weather == "cloudy") {
            LoadContext::Scope s(ctx_, "weather");
            ctx_.Error("there is no cloudy look by night (clear, rain or snow)");
        }
        if (j.contains("weatherButton")) {
            LoadContext::Scope s(ctx_, "weatherButton");
            if (j["weatherButton"].is_boolean())
                out.weatherButton = j["weatherButton"].get<bool>();
            else
                ctx_.Error("expected true or false, found " + JsonKind(j["weatherButton"]));
        }
        if (!j.contains("main")) return ctx_.Error("missing \"main\" (the main line)");
        LoadContext::Scope s(ctx_, "main");
        ReadLine(j["main"], out.main, true);
        // Needs the whole tree, so it runs after ReadLine has returned from the last branch.
        CheckWayOn(out.main, "main");
    }

private:
    LoadContext& ctx_;

    bool Object(const json& j, const char* what) {
        if (j.is_object()) return true;
        ctx_.Error(std::string("expected ") + what + " (an object), found " + JsonKind(j));
        return false;
    }

    // Reports unknown keys without stopping. A misspelt optional key would otherwise pass
    // unnoticed and leave its default in force.
    void Known(const json& j, Keys keys) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (const char* k : keys) known = known || it.key() == k;
            if (known) continue;
            LoadContext::Scope s(ctx_, it.key());
            ctx_.Error("unknown key '" + it.key() + "' (expected " + List(keys) + ")");
        }
    }

    bool Text(const json& j, const char* key, std::string& out, bool required) {
        if (!j.contains(key)) {
            if (required) ctx_.Error(std::string("missing \"") + key + "\"");
            return false;
        }
        LoadContext::Scope s(ctx_, key);
        if (!j[key].is_string() || j[key].get<std::string>().empty()) {
            ctx_.Error("expected a text, found " +
                       (j[key].is_string() ? std::string("an empty one") : JsonKind(j[key])));
            return false;
        }
        out = j[key].get<std::string>();
        return true;
    }

    // False covers two cases: the key is absent, with no message, or its value is not among the
    // choices, with one. Either way the caller's default stays. The match is exact, so "Rain" is
    // refused.
    bool Choice(const json& j, const char* key, std::string& out, Keys choices) {
        if (!j.contains(key)) return false;
        LoadContext::Scope s(ctx_, key);
        if (j[key].is_string())
            for (const char* c : choices)
                if (j[key].get<std::string>() == c) {
                    out = c;
                    return true;
                }
        ctx_.Error("expected one of " + List(choices) + ", found " +
                   (j[key].is_string() ? "'" + j[key].get<std::string>() + "'" : JsonKind(j[key])));
        return false;
    }

    bool ReadSide(const json& j, const char* key, plan::Side& out, bool required) {
        std::string s;
        // Choice is silent about a missing key, so a required side has to be reported here.
        if (!j.contains(key)) {
            if (required) ctx_.Error(std::string("missing \"") + key + "\" (left or right)");
            return false;
        }
        if (!Choice(j, key, s, {"left", "right"})) return false;
        out = s == "left" ? plan::Side::left : plan::Side::right;
        return true;
    }

    // A number within [lo, hi]; false (with a message) when it is missing, not a number or out of range.
    bool Number(const json& j, const char* key, float& out, bool required, float lo, float hi) {
        if (!j.contains(key)) {
            if (required) ctx_.Error(std::string("missing \"") + key + "\"");
            return false;
        }
        LoadContext::Scope s(ctx_, key);
        return Value(j[key], out, lo, hi);
    }

    bool Value(const json& v, float& out, float lo, float hi) {
        if (!v.is_number()) {
            ctx_.Error("expected a number, found " + JsonKind(v));
            return false;
        }
        float x = v.get<float>();
        // Both limits are allowed values. The negated form also refuses a NaN, for which both
        // comparisons are false.
        if (!(x >= lo && x <= hi)) {
            ctx_.Error(Fmt(x) + " is outside " + Fmt(lo) + " to " + Fmt(hi));
            return false;
        }
        out = x;
        return true;
    }

    // A distance along a line of length `length`, leaving `before` metres free at its start and
    // `after` before its end.
    bool Distance(const json& j, const char* key, float& out, float length, float before, float after,
                  const char* what) {
        if (!j.contains(key)) {
            ctx_.Error(std::string("missing \"") + key + "\" (metres along the line)");
            return false;
        }
        LoadContext::Scope s(ctx_, key);
        return DistanceValue(j[key], out, length, before, after, what);
    }

    // The checks run from the plainest fault to the subtlest, so one bad distance gives one
    // message. The output is written only when the distance passes them all.
    bool DistanceValue(const json& v, float& out, float length, float before, float after, const char* what) {
        if (!v.is_number()) {
            ctx_.Error("expected metres along the line, found " + JsonKind(v));
            return false;
        }
        float d = v.get<float>();
        if (d < 0) {
            ctx_.Error(Fmt(d) + " is before the start of the line");
            return false;
        }
        if (d > length) {
            ctx_.Error(Fmt(d) + " is beyond the end of the line (" + Fmt(length) + " m)");
            return false;
        }
        // For example, a junction with a 120 m sign placed at 100 on a 900 m line is on the line
        // but 20 m short of room. If the line is shorter than the two margins together, no
        // distance passes.
        if (d < before || d > length - after) {
            ctx_.Error(std::string(what) + " at " + Fmt(d) + " does not fit on the line: it needs " + Fmt(before) +
                       " m before it and " + Fmt(after) + " m after it on this " + Fmt(length) + " m line");
            return false;
        }
        out = d;
        return true;
    }

    void ReadPiece(const json& p, Piece& out) {
        if (!Object(p, "a piece {\"straight\": METRES} or {\"curve\": DEGREES, \"radius\": METRES, \"side\": ...}"))
            return;
        // A piece is a straight as soon as it has this key; a "curve" beside it is then reported
        // as unknown.
        if (p.contains("straight")) {
            Known(p, {"straight"});
            Number(p, "straight", out.length, true, 1, kMaxLineLength);
            return;
        }
        if (!p.contains("curve")) return ctx_.Error("expected \"straight\" or \"curve\"");
        Known(p, {"curve", "radius", "side"});
        out.curve = true;
        bool ok = Number(p, "curve", out.degrees, true, 1, 180);
        // Number stands before the && so that the radius is checked, and reported, even when the
        // degrees are wrong.
        ok = Number(p, "radius", out.radius, true, kMinRadius, kMaxLineLength) && ok;
        ReadSide(p, "side", out.side, true);
        // Arc length is radius times the angle in radians: 90 degrees at radius 200 gives about
        // 314 m. The side does not enter into it, so a wrong side still leaves a length to check
        // distances against.
        if (ok) out.length = out.radius * out.degrees * kPi / 180;
    }

    // The result speaks for "at" alone. A bad side or offset adds its message but can still return
    // true; the plan is refused through the context's errors. The caller supplies the default
    // offset, as rivers and roads differ.
    bool ReadBeside(const json& j, Beside& out, float length, float offset) {
        out.where = ctx_.Where();
        if (!Object(j, "{\"at\": METRES, \"side\": \"left\"|\"right\", \"offset\": METRES}")) return false;
        Known(j, {"at", "side", "offset"});
        out.offset = offset;
        Number(j, "offset", out.offset, false, 10, 500);
        ReadSide(j, "side", out.side, true);
        return Distance(j, "at", out.at, length, 0, 0, "it");
    }

    void ReadSignal(const json& j, Signal& out, float length) {
        out.where = ctx_.Where();
        if (!Object(j, "a signal {\"at\": METRES, \"sensor\": METRES}")) return;
        Known(j, {"at", "sensor", "road"});
        bool ok = Distance(j, "at", out.at, length, 0, 0, "the signal");
        // The sensor is read even if the signal's own distance failed, but the two are compared
        // only when both are sound. Equal distances are refused: with the signal at 200, a sensor
        // at 150 passes and one at 200 does not.
        if (Distance(j, "sensor", out.sensor, length, 0, 0, "the sensor") && ok && out.sensor >= out.at) {
            LoadContext::Scope s(ctx_, "sensor");
            ctx_.Error("the sensor at " + Fmt(out.sensor) + " must come before its signal at " + Fmt(out.at));
        }
        if (j.contains("road")) {
            LoadContext::Scope s(ctx_, "road");
            Beside road;
            if (ReadBeside(j["road"], road, length, kDefaultRoadOffset)) out.road = road;
        }
    }

    // wayOn tells whether this line lies on the route to the station. Other branches end at a
    // buffer stop and may have neither a station nor a junction.
    void ReadLine(const json& j, Line& out, bool wayOn) {
        out.where = ctx_.Where();
        if (!Object(j, "a line {\"track\": [...], ...}")) return;
        Known(j, {"track", "coins", "signals", "station", "fountains", "river", "junction"});
        if (!j.contains("track")) {
            ctx_.Error("missing \"track\" (the line's straights and curves)");
        } else {
            LoadContext::Scope s(ctx_, "track");
            const json& t = j["track"];
            if (!t.is_array() || t.empty()) {
                ctx_.Error("expected a list of straights and curves, found " + JsonKind(t));
            } else {
                for (size_t i = 0; i < t.size(); ++i) {
                    LoadContext::Scope si(ctx_, i);
                    Piece p;
                    ReadPiece(t[i], p);
                    // Broken pieces are kept too, so that the soundness test below can see them.
                    out.track.push_back(p);
                    out.length += p.length;
                }
                if (out.length > kMaxLineLength)
                    ctx_.Error("the line is " + Fmt(out.length) + " m long, more than " + Fmt(kMaxLineLength));
            }
        }
        // Without a sound length no distance can be checked, and every one would be an error.
        bool sound = out.length > 0;
        // A positive sum is not enough: with one broken piece the line would seem shorter than it
        // is, and good distances would be reported as beyond its end.
        for (const Piece& p : out.track) sound = sound && p.length > 0;
        // Leaves the line's junction unread as well, so messages about its branches come only once
        // this track is sound.
        if (!sound) return;
        const float L = out.length;

        if (j.contains("coins")) {
            LoadContext::Scope s(ctx_, "coins");
            const json& c = j["coins"];
            if (!c.is_array()) {
                ctx_.Error("expected a list of distances, found " + JsonKind(c));
            } else {
                for (size_t i = 0; i < c.size(); ++i) {
                    LoadContext::Scope si(ctx_, i);
                    float d = 0;
                    // A run is placed by its start, so it may begin at 0 but needs its whole
                    // length and 1 m more ahead of it.
                    if (DistanceValue(c[i], d, L, 0, kCoinRun + 1, "a coin run")) out.coins.push_back(d);
                }
            }
        }
        if (j.contains("signals")) {
            LoadContext::Scope s(ctx_, "signals");
            const json& sg = j["signals"];
            if (!sg.is_array()) {
                ctx_.Error("expected a list of signals, found " + JsonKind(sg));
            } else {
                for (size_t i = 0; i < sg.size(); ++i) {
                    LoadContext::Scope si(ctx_, i);
                    Signal signal;
                    ReadSignal(sg[i], signal, L);
                    out.signals.push_back(signal);
                }
            }
        }
        if (j.contains("fountains")) {
            LoadContext::Scope s(ctx_, "fountains");
            float d = 0;
            if (DistanceValue(j["fountains"], d, L, 0, 0, "the fountains")) out.fountains = d;
        }
        if (j.contains("river")) {
            LoadContext::Scope s(ctx_, "river");
            Beside river;
            if (ReadBeside(j["river"], river, L, kDefaultRiverOffset)) out.river = river;
        }
        if (j.contains("station")) {
            LoadContext::Scope s(ctx_, "station");
            Station st;
            st.where = ctx_.Where();
            const json& sj = j["station"];
            if (!wayOn) {
                ctx_.Error("a branch that does not lead on has no station");
            } else if (Object(sj, "a station {\"at\": METRES, \"zone\": METRES}")) {
                Known(sj, {"at", "zone"});
                Number(sj, "zone", st.zone, false, 10, 2 * kHalfPlatform);
                // "at" is the middle of the platform, so half a platform must fit on either side,
                // with 1 m to spare at the end.
                if (Distance(sj, "at", st.at, L, kHalfPlatform, kHalfPlatform + 1, "the station")) out.station = st;
            }
        }
        if (j.contains("junction")) {
            LoadContext::Scope s(ctx_, "junction");
            if (!wayOn)
                ctx_.Error("a branch that does not lead on ends at a buffer stop: it has no junction");
            else
                ReadJunction(j["junction"], out);
        }
    }

    void ReadJunction(const json& j, Line& line) {
        // Held by pointer because the types nest: a junction contains two whole lines, and each of
        // those may own a further junction.
        auto junction = std::make_unique<Junction>();
        Junction& jn = *junction;
        jn.where = ctx_.Where();
        if (!Object(j, "a junction {\"at\": METRES, \"leadsOn\": ..., \"left\": {...}, \"right\": {...}}")) return;
        Known(j, {"at", "leadsOn", "sign", "gap", "left", "right"});
        // Sign and gap must be settled before "at" is read, as they are its margins. A sign of 200
        // moves the earliest place for the junction from 120 to 200.
        jn.sign = kDefaultSign;
        jn.gap = kDefaultGap;
        Number(j, "sign", jn.sign, false, kMinSign, 1000);
        Number(j, "gap", jn.gap, false, 5, 50);
        Distance(j, "at", jn.at, line.length, jn.sign, jn.gap + kRunOn, "the junction");
        // If this fails, jn.leadsOn was not read from the plan, so neither branch is treated as
        // the way on.
        bool lead = ReadSide(j, "leadsOn", jn.leadsOn, true);
        for (plan::Side side : {plan::Side::left, plan::Side::right}) {
            const char* key = side == plan::Side::left ? "left" : "right";
            Line& branch = side == plan::Side::left ? jn.left : jn.right;
            if (!j.contains(key)) {
                ctx_.Error(std::string("missing \"") + key + "\" (the " + key + " branch)");
                continue;
            }
            LoadContext::Scope s(ctx_, key);
            ReadLine(j[key], branch, lead && side == jn.leadsOn);
        }
        // Attached even when parts of it had errors, so that CheckWayOn can follow the way on
        // through it.
        line.junction = std::move(junction);
    }

    // The way on runs from the main line through the branch that leads on at each junction; it
    // ends on the line with no junction, which holds the station, and only that line does.
    void CheckWayOn(const Line& line, const std::string& name) {
        // A line without pieces has been reported already, and its station was not read; asking
        // for one would only add noise.
        if (line.track.empty()) return;
        if (line.junction) {
            if (line.station) {
                // The line's scopes have closed by now, so the message uses the place stored when
                // the station was read.
                ctx_.ErrorAt(line.station->where, "the station must stand on the line the way on ends in; " + name +
                                                      " runs on to a buffer stop past its junction");
            }
            // One step down for each junction; the walk ends at the first line without one.
            CheckWayOn(line.junction->way(), "the branch");
            return;
        }
        if (!line.station) ctx_.ErrorAt(line.where, "the way on ends on this line, so it needs the \"station\"");
    }
};
}  // namespace

// Replaces whatever the caller had in the plan, and appends to the errors list. The result depends
// on this plan's own messages, so earlier entries in the list do not make it fail.
bool ReadLevelPlan(const json& j, const std::string& file, LevelPlan& out, std::vector<std::string>& errors) {
    LoadContext ctx;
    ctx.file = file;
    out = LevelPlan{};
    out.file = file;
    Reader(ctx).Plan(j, out);
    for (auto& e : ctx.errors) errors.push_back(e);
    return ctx.errors.empty();
}
}  // namespace plan
