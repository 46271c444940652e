// The ways through the track. From where the roster's trains start, a train runs forward along its
// line; at a control point with a connection and no junction record it always leaves (a plain
// continuation), at a junction point it may leave or stay, and at the end of a line it stops. Each
// way ends at the first station zone or dead-end volume it meets, or at the end of a line. Exactly
// one way ends in a station's parking zone; every other one ends in a dead end.
#include "game/level/level_audit_ways.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "engine/ui/slider.h"
#include "game/art/scenery.h"
#include "game/junction/indicator.h"
#include "game/level/train_input_controller.h"
#include "game/level/trainselection.h"
#include "game/station/parking_point.h"
#include "platform/splines/spline_computer.h"

namespace level_audit {
namespace {
constexpr int kMaxLines = 64;      // lines on one way before it counts as running in a circle
constexpr size_t kMaxWays = 4096;  // more ways than any level needs: the rest are not followed

// A stretch of one line that a way runs along, from one distance to another.
struct Stretch {
    SplineComputer* line = nullptr;
    float from = 0, to = 0;
};

// A way from the start to an end: its stretches, and the junction points where it leaves a line.
struct Way {
    std::vector<Stretch> stretches;
    std::vector<std::pair<SplineComputer*, int>> entries;  // line and point entered at (-1: the start)
    std::vector<std::pair<SplineComputer*, int>> turns;    // junction points it leaves at
    bool loops = false;                                    // enters a line where it entered it before
};

// A trigger volume on a line: the station zones and the dead ends.
struct Volume {
    Component* owner = nullptr;  // the ParkingPoint, or the dead end's collider
    SplineComputer* line = nullptr;
    float distance = 0;  // of its centre along the line
    float half = 0;      // half its length along the line
};

void Follow(SplineComputer* line, float from, int fromPoint, Way way, std::vector<Way>& out) {
    if (out.size() >= kMaxWays) return;
    for (int i = std::max(fromPoint + 1, 0); i < line->pointCount(); ++i) {
        const float at = line->PointDistance(i);
        if (fromPoint < 0 && at <= from) continue;
        std::vector<const SplineConnection*> exits = line->ConnectionsAt(i);
        if (exits.empty()) continue;
        const bool junction = line->Junction(i) != nullptr;
        for (const SplineConnection* exit : exits) {
            Way next = way;
            next.stretches.push_back({line, from, at});
            if (junction) next.turns.emplace_back(line, i);
            SplineComputer* to = exit->spline.get();
            const std::pair<SplineComputer*, int> entry(to, exit->targetPoint);
            next.loops = std::find(way.entries.begin(), way.entries.end(), entry) != way.entries.end() ||
                         way.entries.size() >= kMaxLines;
            next.entries.push_back(entry);
            if (next.loops)
                out.push_back(next);
            else
                Follow(to, to->PointDistance(exit->targetPoint), exit->targetPoint, next, out);
        }
        if (!junction) return;  // every follower leaves along a plain continuation
    }
    way.stretches.push_back({line, from, line->length()});
    out.push_back(way);
}

std::string Route(const Way& way) {
    std::string s;
    for (const Stretch& st : way.stretches)
        if (s.empty() || s.substr(s.rfind(' ') + 1) != Name(st.line)) s += (s.empty() ? "" : " -> ") + Name(st.line);
    return s;
}

// Half the length of a collider's volume along a direction.
float HalfAlong(const Collider& c, const Vec3& dir) {
    rr::Shape s = c.WorldShape();
    if (s.kind == rr::Shape::Kind::Sphere) return s.radius;
    float h = 0;
    for (int k = 0; k < 3; ++k) h += std::fabs(glm::dot(s.axis[k], dir)) * s.half[k];
    return h;
}

// Where a volume lies on the level's lines (it may lie on several where lines run together).
std::vector<Volume> OnLines(const Level& level, Component* owner, const Collider& c) {
    std::vector<Volume> out;
    const Vec3 centre = c.WorldShape().center;
    for (SplineComputer* line : level.lines) {
        float d = 0;
        if (OnLine(*line, centre, d)) out.push_back({owner, line, d, HalfAlong(c, line->Evaluate(d).forward)});
    }
    return out;
}

// The dead ends: volumes tagged "deadend" with what the train's sensor needs of them (a trigger
// collider, and the crash effect it replays as the next sibling, as in the BufferStop prefab).
std::vector<Volume> DeadEnds(const Level& level) {
    std::vector<Volume> out;
    for (GameObject* go : level.objects) {
        if (!go->CompareTag("deadend")) continue;
        Collider* c = TriggerOf(go);
        if (!c) {
            level.scene.Error(go, "a dead end needs a trigger collider for the train's sensor to meet");
            continue;
        }
        Transform* parent = go->transform()->parent();
        const int next = go->transform()->GetSiblingIndex() + 1;
        if (!parent || next >= parent->childCount() ||
            !parent->GetChild(next)->gameObject()->GetComponent<ParticleSystem>())
            level.scene.Error(go,
                              "has no crash effect after it: the train's sensor replays the dead end's next "
                              "sibling, a ParticleSystem (as in the BufferStop prefab)");
        std::vector<Volume> on = OnLines(level, c, *c);
        if (on.empty()) level.scene.Error(go, "a dead end that lies on no line closes no way");
        out.insert(out.end(), on.begin(), on.end());
    }
    return out;
}

// The first volume a way meets, by the near face along the way, with how far along the way it is.
const Volume* FirstMet(const Way& way, const std::vector<const std::vector<Volume>*>& sets, float& along) {
    float start = 0;
    for (const Stretch& st : way.stretches) {
        const Volume* first = nullptr;
        for (const std::vector<Volume>* set : sets)
            for (const Volume& v : *set)
                if (v.line == st.line && v.distance >= st.from && v.distance <= st.to &&
                    (!first || v.distance - v.half < first->distance - first->half))
                    first = &v;
        if (first) {
            along = start + std::max(0.0f, first->distance - first->half - st.from);
            return first;
        }
        start += st.to - st.from;
    }
    return nullptr;
}

// Braking from top speed as the drive step does it, frame by frame at the 60 frames per second
// the controller asks for (dt = 1/60 s). In the frame the brake goes on the train still moves at
// top speed v (the press lands after that frame's move): v·dt. Then each frame takes b·dt off the
// speed (b = Deacceleration) before the followers move by speed·dt, so frame k moves
// (v − k·b·dt)·dt, for as long as that speed stays above zero; below one brake step the speed only
// flickers between tiny values and the train stands. So
//     D = v·dt + Σ_{k=1..n} (v − k·b·dt)·dt,  n = the last k with v − k·b·dt > 0,
// about v²/(2b) + v·dt/2: 100.2 m for the throttle's top speed 20 and the brake rate 2. It is
// positive and finite only when both v and b are above zero (infinity when b is not).
float StoppingDistance(float v, float b) {
    constexpr double dt = 1.0 / 60.0;
    if (!(v > 0) || !(b > 0)) return v > 0 ? std::numeric_limits<float>::infinity() : 0.0f;
    double d = v * dt;
    for (double s = v - b * dt; s > 0; s -= b * dt) d += s * dt;
    return static_cast<float>(d);
}

// A train's length from its followers' places: from its last follower to its first, plus one car
// (half a car beyond each end), a car being the closest spacing of two followers.
float TrainLength(const TrainSpline& train) {
    std::vector<float> at;
    for (const auto& f : train.splineControllers)
        if (f) at.push_back(f->GetDistance());
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    if (at.size() < 2) return 0;
    float car = at[1] - at[0];
    for (size_t i = 2; i < at.size(); ++i) car = std::min(car, at[i] - at[i - 1]);
    return at.back() - at.front() + car;
}

// Every train fits the zone, and a train at top speed can brake to a stop before it.
void CheckStation(const Level& level, const Volume& zone, float along) {
    const Trainselection& roster = *level.roster;
    float longest = 0;
    size_t which = 0;
    for (size_t i = 0; i < roster.trainSplines.size(); ++i)
        if (float l = TrainLength(roster.trainSplines[i]); l > longest) {
            longest = l;
            which = i;
        }
    // A train stops with its front in the zone (the autoplay aims at its middle, a player anywhere in
    // it), so a zone may be far shorter than the train; what matters is that a train stopped there
    // stands along the whole platform, which is centred on the station's origin.
    const Transform* box = zone.owner->gameObject()->transform();
    const float middle = box->localPosition.z, half = art::kPlatformLength / 2;
    constexpr float kFrontRoom = 1;  // the locomotive's buffers ahead of its sensor
    if (middle + kFrontRoom > half || middle - longest < -half)
        level.scene.Error(zone.owner, "a train stopped with its front in the middle of the parking zone (" +
                                          Metres(middle) + " along the station) stands from " +
                                          Metres(middle - longest) + " to " + Metres(middle + kFrontRoom) +
                                          ", off the platform's " + Metres(-half) + " to " + Metres(half) +
                                          " (the longest is train " + std::to_string(which) + ", " + Metres(longest) +
                                          ")");

    std::vector<TrainInputController*> drives = level.Find<TrainInputController>();
    if (drives.empty()) return level.scene.Error(roster.gameObject(), "the level has no TrainInputController to drive");
    TrainInputController* drive = drives.front();
    if (!drive->raceSlider) return level.scene.Error(drive, "raceSlider is not set: the level has no throttle");
    const float top = drive->raceSlider->maxValue, brake = drive->Deacceleration;
    const float stop = StoppingDistance(top, brake);
    if (!(stop > 0))
        level.scene.Error(
            drive, "the throttle's top speed (raceSlider's maxValue " + Number(top) + ") does not move the train");
    else if (!std::isfinite(stop))
        level.scene.Error(drive, "Deacceleration = " + Number(brake) + " never brings the train to a stop");
    else if (along < stop)
        level.scene.Error(zone.owner, "the parking zone starts " + Metres(along) +
                                          " along the way from the train's start, within the " + Metres(stop) +
                                          " a train at top speed needs to brake to a stop");
}

// The panel before a junction on the way to the station shows the branch that way takes.
void CheckLeadsOn(const Level& level, const Way& station, const std::vector<Junction>& junctions) {
    for (const Junction& j : junctions) {
        const Indicator& ind = *j.indicator;
        if (ind.turn_L == ind.turn_R) continue;  // no single arrow: the junction rules said so
        const Branch* taken = nullptr;
        bool passes = false;
        for (const Branch& b : j.branches) {
            if (std::find(station.turns.begin(), station.turns.end(), std::make_pair(b.line, b.point)) !=
                station.turns.end())
                taken = &b;
            const float at = b.line->PointDistance(b.point);
            for (const Stretch& st : station.stretches)
                if (st.line == b.line && st.from < at && st.to > at) passes = true;
        }
        const char* shown = ind.turn_L ? "left" : "right";
        if (taken && taken->turn != (ind.turn_L ? Turn::left : Turn::right))
            level.scene.Error(j.indicator, std::string("shows the ") + shown +
                                               " branch, but the way to the station takes the other one");
        else if (!taken && passes)
            level.scene.Error(j.indicator, std::string("shows the ") + shown + " branch, but the way to the station " +
                                               "stays on '" + Name(j.branches.front().line) + "' past the junction");
    }
}
}  // namespace

void CheckWays(const Level& level, const std::vector<Junction>& junctions) {
    const Trainselection& roster = *level.roster;
    // Where the trains start: the line and place of each one's first follower.
    SplineComputer* start = nullptr;
    float from = 0;
    for (size_t i = 0; i < roster.trainSplines.size(); ++i) {
        const SplineFollower* lead = nullptr;
        for (const auto& f : roster.trainSplines[i].splineControllers)
            if (f && (!lead || f->GetDistance() > lead->GetDistance())) lead = f.get();
        if (!lead || !lead->spline) continue;
        for (const auto& f : roster.trainSplines[i].splineControllers)
            if (f && f->spline.get() != lead->spline.get())
                level.scene.Error(&roster, "train " + std::to_string(i) + "'s followers start on two lines ('" +
                                               Name(lead->spline.get()) + "' and '" + Name(f->spline.get()) + "')");
        if (!start || (lead->spline.get() == start && lead->GetDistance() < from)) from = lead->GetDistance();
        if (!start) start = lead->spline.get();
        if (lead->spline.get() != start)
            level.scene.Error(&roster, "train " + std::to_string(i) + " starts on '" + Name(lead->spline.get()) +
                                           "', the others on '" + Name(start) + "'; every train starts on one line");
    }
    if (!start) return level.scene.Error(&roster, "no train of the roster has a follower on a line");

    std::vector<Way> ways;
    Way first;
    first.entries.emplace_back(start, -1);
    Follow(start, from, -1, first, ways);

    std::vector<Volume> zones, deadEnds = DeadEnds(level);
    std::vector<ParkingPoint*> points = level.Find<ParkingPoint>();
    for (ParkingPoint* p : points) {
        Collider* c = TriggerOf(p->gameObject());
        std::vector<Volume> on = c ? OnLines(level, p, *c) : std::vector<Volume>();
        if (!c) level.scene.Error(p, "a parking zone needs a trigger collider for the train's sensor to stay in");
        if (c && on.empty()) level.scene.Error(p, "the parking zone lies on no line");
        zones.insert(zones.end(), on.begin(), on.end());
    }

    std::vector<int> reached(points.size(), 0);
    const Way* stationWay = nullptr;
    float stationAt = 0;
    const Volume* stationZone = nullptr;
    std::vector<SplineComputer*> openEnds;
    for (const Way& way : ways) {
        float along = 0;
        const Volume* met = FirstMet(way, {&zones, &deadEnds}, along);
        if (met && dynamic_cast<ParkingPoint*>(met->owner)) {
            size_t k = static_cast<size_t>(std::find(points.begin(), points.end(), met->owner) - points.begin());
            if (reached[k]++ == 0 && k == 0) {
                stationWay = &way;
                stationAt = along;
                stationZone = met;
            }
        } else if (met) {
            if (met->distance + met->half > met->line->length())
                level.scene.Error(met->owner->gameObject(), "the dead end reaches past the end of '" + Name(met->line) +
                                                                "' (" + Metres(met->line->length()) +
                                                                "): a train stops at the end before meeting it");
        } else {
            SplineComputer* end = way.stretches.back().line;
            if (std::find(openEnds.begin(), openEnds.end(), end) != openEnds.end()) continue;
            openEnds.push_back(end);
            level.scene.Error(end, way.loops ? "the way " + Route(way) + " runs in a circle, with no dead end on it"
                                             : "the way " + Route(way) + " ends at the end of '" + Name(end) + "' (" +
                                                   Metres(end->length()) + ") with no dead-end volume before it");
        }
    }
    if (ways.size() >= kMaxWays)
        level.scene.Error(&roster, "the track has more than " + std::to_string(kMaxWays) + " ways from the start");

    if (points.empty()) return level.scene.Error(&roster, "the level has no station: no ParkingPoint on its track");
    for (size_t k = 0; k < points.size(); ++k) {
        if (k > 0)
            level.scene.Error(points[k], "a second station: the level's parking zone is '" +
                                             rr::PathOf(points[0]->gameObject()) + "', and a level has one");
        else if (reached[k] == 0)
            level.scene.Error(points[k], "no way from the trains' start on '" + Name(start) +
                                             "' reaches the parking zone before a dead end");
        else if (reached[k] > 1)
            level.scene.Error(points[k], std::to_string(reached[k]) +
                                             " ways from the trains' start lead to the parking zone; exactly one does");
    }
    if (!stationWay || reached[0] != 1) return;
    CheckStation(level, *stationZone, stationAt);
    CheckLeadsOn(level, *stationWay, junctions);
}
}  // namespace level_audit
