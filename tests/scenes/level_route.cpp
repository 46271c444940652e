#include "level_route.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace scenetest {
namespace {
// A volume lies on a line when its centre is this close to the curve, seen from above: the
// volumes on the track are 6 m wide and centred on it, the next line is further off.
constexpr double kOnLine = 3.0;
// The walk gives up after this much track: more than any level holds.
constexpr double kMostMetres = 50000;

double Flat(const Vec3& a, const Vec3& b) { return std::hypot(double(a.x) - b.x, double(a.z) - b.z); }

Vec3 At(const json& o) {
    const json& p = o["position"];
    return Vec3(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
}

const json* Component(const json& o, const std::string& type) {
    for (const json& c : o["components"])
        if (c["type"] == type) return &c["fields"];
    return nullptr;
}

// The centripetal Catmull-Rom segment through p[1] and p[2] at u in 0..1, as the track splines
// draw it.
Vec3 CurvePoint(const Vec3* p, float u) {
    float t[4] = {0, 0, 0, 0};
    for (int k = 1; k < 4; ++k) t[k] = t[k - 1] + std::max(std::sqrt(glm::length(p[k] - p[k - 1])), 1e-3f);
    const float x = t[1] + (t[2] - t[1]) * u;
    Vec3 a1 = (t[1] - x) / (t[1] - t[0]) * p[0] + (x - t[0]) / (t[1] - t[0]) * p[1];
    Vec3 a2 = (t[2] - x) / (t[2] - t[1]) * p[1] + (x - t[1]) / (t[2] - t[1]) * p[2];
    Vec3 a3 = (t[3] - x) / (t[3] - t[2]) * p[2] + (x - t[2]) / (t[3] - t[2]) * p[3];
    Vec3 b1 = (t[2] - x) / (t[2] - t[0]) * a1 + (x - t[0]) / (t[2] - t[0]) * a2;
    Vec3 b2 = (t[3] - x) / (t[3] - t[1]) * a2 + (x - t[1]) / (t[3] - t[1]) * a3;
    return (t[2] - x) / (t[2] - t[1]) * b1 + (x - t[1]) / (t[2] - t[1]) * b2;
}

std::string Metres(double m) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f m", m);
    return buf;
}
}  // namespace

void LevelRoute::Sample(Line& line) const {
    const int n = static_cast<int>(line.points.size());
    const bool loops = line.closed && n >= 2;
    const int segs = n < 2 ? 0 : (loops ? n : n - 1);
    auto point = [&](int i) { return line.points[static_cast<size_t>((i % n + n) % n)]; };
    double along = 0;
    for (int i = 0; i < segs; ++i) {
        Vec3 p[4] = {point(i - 1), point(i), point(i + 1), point(i + 2)};
        if (!loops) {
            // The open ends mirror the neighbour, as the track does.
            if (i == 0) p[0] = 2.0f * p[1] - p[2];
            if (i + 2 >= n) p[3] = 2.0f * p[2] - p[1];
        }
        line.pointAt.push_back(along);
        const int count = std::max(8, static_cast<int>(std::ceil(glm::length(p[2] - p[1]))));
        for (int k = 0; k < count; ++k) {
            Vec3 s = CurvePoint(p, static_cast<float>(k) / static_cast<float>(count));
            if (!line.samples.empty()) along += glm::length(s - line.samples.back());
            line.samples.push_back(s);
            line.sampleAt.push_back(along);
        }
    }
    if (segs > 0) {
        Vec3 last = point(segs);
        along += glm::length(last - line.samples.back());
        line.samples.push_back(last);
        line.sampleAt.push_back(along);
    }
    line.length = along;
    while (static_cast<int>(line.pointAt.size()) < n) line.pointAt.push_back(along);
}

LevelRoute::LevelRoute(const json& dump, const std::string& train) {
    if (!dump.contains("objects")) {
        error_ = "the dump lists no objects";
        return;
    }
    const json& objects = dump["objects"];
    // The splines first, then their control points (the splines' children, in child order).
    for (const json& o : objects)
        if (const json* f = Component(o, "SplineComputer")) {
            Line& line = lines_[o["path"].get<std::string>()];
            line.closed = f->value("closed", false);
            for (const json& c : (*f)["connections"])
                line.connections.push_back(
                    {c["point"].get<int>(), c["spline"].is_string() ? c["spline"] : "", c["targetPoint"].get<int>()});
        }
    for (const json& o : objects) {
        const std::string path = o["path"];
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos || slash == 0) continue;
        auto it = lines_.find(path.substr(0, slash));
        if (it == lines_.end()) continue;
        it->second.points.push_back(At(o));
        it->second.junction.push_back(Component(o, "JunctionControl") != nullptr);
    }
    for (auto& [path, line] : lines_) Sample(line);

    const std::string loco = train + "/Locomotive";
    const json locoObject = apptest::ObjectAt(dump, loco), sensor = apptest::ObjectAt(dump, loco + "/Sensor");
    if (const json* f = locoObject.is_null() ? nullptr : Component(locoObject, "SplineFollower")) {
        startSpline_ = (*f)["spline"].is_string() ? (*f)["spline"].get<std::string>() : "";
        startAt_ = (*f)["position"].get<double>();
        auto line = lines_.find(startSpline_);
        if ((*f)["positionMode"] != "absolute" && line != lines_.end()) startAt_ *= line->second.length;
    }
    // The sensor rides ahead of the locomotive's follower: it meets each volume that much sooner.
    const double sensorAhead = sensor.is_null() ? 0 : Flat(At(locoObject), At(sensor));
    if (!lines_.count(startSpline_)) {
        error_ = loco + " stands on no spline of the dump";
        return;
    }

    for (const json& o : objects) {
        if (!o["activeInHierarchy"].get<bool>()) continue;
        Volume v;
        v.path = o["path"];
        if (const json* f = Component(o, "Indicator")) {
            v.kind = Kind::Sign;
            const bool l = (*f)["turn_L"].get<bool>(), r = (*f)["turn_R"].get<bool>();
            v.shows = l ? "left" : r ? "right" : "none";
        } else if (const json* t = Component(o, "turn_spline")) {
            v.kind = Kind::Trigger;
            v.turn = (*t)["turnType"];
            v.spline1 = (*t)["spline1"].is_string() ? (*t)["spline1"] : "";
            v.spline2 = (*t)["spline2"].is_string() ? (*t)["spline2"] : "";
            v.s1 = (*t)["s1"];
            v.s2 = (*t)["s2"];
        } else if (Component(o, "ParkingPoint")) {
            v.kind = Kind::Zone;
        } else if (o["tag"] == "deadend" && Component(o, "BoxCollider")) {
            v.kind = Kind::DeadEnd;
        } else {
            continue;
        }
        const json* box = Component(o, "BoxCollider");
        if (!box || !(*box)["isTrigger"].get<bool>() || !(*box)["enabled"].get<bool>()) continue;
        // The volumes' boxes sit over their objects (raised, not moved along the line).
        const Vec3 centre = At(o);
        const size_t index = volumes_.size();
        volumes_.push_back(v);
        for (auto& [path, line] : lines_) {
            double best = kOnLine;
            double at = -1;
            for (size_t s = 0; s < line.samples.size(); ++s) {
                const double d = Flat(line.samples[s], centre);
                if (d < best) {
                    best = d;
                    at = line.sampleAt[s];
                }
            }
            if (at >= 0) onLine_[path].push_back({at - sensorAhead, index});
        }
    }
    for (auto& [path, list] : onLine_)
        std::sort(list.begin(), list.end(), [](const OnLine& a, const OnLine& b) { return a.at < b.at; });
}

TurnName LevelRoute::ShownTurn(const std::string& sign) const {
    for (const Volume& v : volumes_)
        if (v.path == sign && v.kind == Kind::Sign) return v.shows;
    return "none";
}

Drive LevelRoute::DriveWithTurn(const TurnName& turn) const { return Walk(turn, false); }

Drive LevelRoute::DriveAsShown() const { return Walk("shown", true); }

Drive LevelRoute::Walk(const TurnName& press, bool stopAtStations) const {
    Drive d;
    if (!error_.empty()) return d;
    std::set<std::pair<std::string, int>> armed;
    std::set<size_t> met;
    // A press counts only once a sign opened the choice, and a trigger that fires uses it up, so
    // the pending turn is set at each sign and cleared by the trigger that takes it.
    TurnName pending = "none";
    std::string spline = startSpline_;
    double at = startAt_;
    d.splines.push_back(spline);
    // The control point last passed: the follower meets those after it.
    int passed = -1;
    {
        const Line& line = lines_.at(spline);
        while (passed + 1 < static_cast<int>(line.pointAt.size()) && line.pointAt[size_t(passed + 1)] <= at) ++passed;
    }
    for (;;) {
        const Line& line = lines_.at(spline);
        const int n = static_cast<int>(line.points.size());
        int next = passed + 1;
        if (line.closed && n >= 2 && next >= n) {
            // Round a closed line: its first point again, counted from the start of the lap.
            next = 0;
            at -= line.length;
        }
        const double upTo = next < n ? line.pointAt[size_t(next)] : line.length;
        if (d.metres > kMostMetres) return d;
        // What the sensor meets before the follower reaches the next point (or the line's end).
        auto list = onLine_.find(spline);
        if (list != onLine_.end()) {
            for (const OnLine& o : list->second) {
                if (o.at <= at || o.at > upTo || met.count(o.volume)) continue;
                met.insert(o.volume);
                const Volume& v = volumes_[o.volume];
                switch (v.kind) {
                    case Kind::Sign:
                        d.signs.push_back(v.path);
                        if (press == "shown" && v.shows != "none") pending = v.shows;
                        if (press == "left" || press == "right") pending = press;
                        break;
                    case Kind::Trigger:
                        if (v.turn != pending) break;
                        armed.insert({v.spline1, v.s1});
                        armed.insert({v.spline2, v.s2});
                        pending = "none";
                        break;
                    case Kind::Zone:
                        if (stopAtStations) {
                            d.end = DriveEnd::Station;
                            d.at = v.path;
                            d.metres += o.at - at;
                            return d;
                        }
                        d.zonesPassed.push_back(v.path);
                        break;
                    case Kind::DeadEnd:
                        d.end = DriveEnd::DeadEnd;
                        d.at = v.path;
                        d.metres += o.at - at;
                        return d;
                }
            }
        }
        d.metres += upTo - at;
        at = upTo;
        if (next >= n) {
            d.end = DriveEnd::LineEnd;
            return d;
        }
        passed = next;
        // The junction rule: a point with a connection leads off unless it carries a junction
        // record that no trigger has armed.
        const Connection* leave = nullptr;
        for (const Connection& c : line.connections)
            if (c.point == next && lines_.count(c.spline)) {
                leave = &c;
                break;
            }
        if (!leave || (line.junction[size_t(next)] && !armed.count({spline, next}))) continue;
        spline = leave->spline;
        const Line& onto = lines_.at(spline);
        if (leave->target < 0 || leave->target >= static_cast<int>(onto.points.size())) {
            d.end = DriveEnd::Lost;
            return d;
        }
        passed = leave->target;
        at = onto.pointAt[size_t(passed)];
        d.splines.push_back(spline);
    }
}

std::string Describe(const Drive& d) {
    std::string out;
    switch (d.end) {
        case DriveEnd::DeadEnd:
            out = "a dead end at " + d.at;
            break;
        case DriveEnd::Station:
            out = "the station zone " + d.at;
            break;
        case DriveEnd::LineEnd:
            out = "the end of the line " + d.lastSpline();
            break;
        case DriveEnd::Lost:
            out = "nowhere (the walk gave up)";
            break;
    }
    out += " after " + Metres(d.metres) + " on";
    for (const std::string& s : d.splines) out += " " + s;
    return out;
}
}  // namespace scenetest
