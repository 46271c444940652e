// Junction rules: what the player needs before each junction. A junction point is a control point
// that carries a junction record and a connection; a follower leaves along the connection only once
// a turn_spline has armed the point. So every junction point is armed by exactly one trigger, whose
// spline2 and s2 are where the point's connection leads. A junction's triggers (one left, one right)
// lie on its line between the Indicator that opens the choice and the junction's first point: the
// choice must be open before the train reaches a trigger, and armed before the train reaches the
// point. The indicator shows one arrow, of a branch the junction has.
#include "game/level/level_audit_junctions.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "game/junction/indicator.h"
#include "game/junction/turn_spline.h"
#include "platform/splines/junction_control.h"
#include "platform/splines/spline_computer.h"

namespace level_audit {
namespace {
// A control point with a junction record and a way off its line.
struct Point {
    SplineComputer* line = nullptr;
    int index = 0;
    float distance = 0;
    const SplineConnection* way = nullptr;
    JunctionControl* record = nullptr;
    int armedBy = 0;  // triggers that name this point and agree with its connection
};

// A trigger that agrees with its point's connection and lies on the point's line before it.
struct Trigger {
    turn_spline* trigger = nullptr;
    Point* point = nullptr;
    float distance = 0;  // along the point's line
};

std::string PointName(const Point& p) {
    return "control point " + std::to_string(p.index) + " of '" + Name(p.line) + "'";
}

std::vector<Point> JunctionPoints(const Level& level) {
    std::vector<Point> points;
    for (SplineComputer* line : level.lines)
        for (int i = 0; i < line->pointCount(); ++i) {
            JunctionControl* record = line->Junction(i);
            std::vector<const SplineConnection*> ways = line->ConnectionsAt(i);
            if (!record || ways.empty()) continue;
            Point p{line, i, line->PointDistance(i), ways[0], record};
            if (ways.size() > 1)
                level.scene.Error(record, PointName(p) + " leads onto " + std::to_string(ways.size()) +
                                              " lines; a junction point leads onto one branch, the trigger's");
            points.push_back(p);
        }
    return points;
}

// The triggers that arm the junction points, each checked against its point's connection and place.
std::vector<Trigger> Triggers(const Level& level, std::vector<Point>& points) {
    std::vector<Trigger> out;
    for (turn_spline* t : level.Find<turn_spline>()) {
        SplineComputer* line = t->spline1.get();
        auto it = std::find_if(points.begin(), points.end(),
                               [&](const Point& p) { return p.line == line && p.index == t->s1; });
        const std::string s1 = "s1 = " + std::to_string(t->s1) + " on spline1 '" + Name(line) + "'";
        if (it == points.end()) {
            level.scene.Error(t, s1 + " has no connection, so arming it turns no train");
            continue;
        }
        const SplineConnection& way = *it->way;
        if (way.spline.get() != t->spline2.get() || way.targetPoint != t->s2) {
            level.scene.Error(t, "spline2 '" + Name(t->spline2.get()) + "' point s2 = " + std::to_string(t->s2) +
                                     " is not where " + s1 + " leads ('" + Name(way.spline.get()) + "' point " +
                                     std::to_string(way.targetPoint) + ")");
            continue;
        }
        ++it->armedBy;
        float d = 0;
        if (!OnLine(*line, t->transform()->position(), d)) {
            level.scene.Error(t, "does not lie on spline1 '" + Name(line) + "', the line of the junction it arms");
            continue;
        }
        if (d >= it->distance) {
            level.scene.Error(t, "lies at " + Metres(d) + " on '" + Name(line) + "', not before " + PointName(*it) +
                                     " (" + Metres(it->distance) + "), which it arms");
            continue;
        }
        out.push_back({t, &*it, d});
    }
    return out;
}

// The indicator that opens the choice for a trigger: the last one on its line before it, with no
// junction point between them (that would be an earlier junction's).
Indicator* IndicatorFor(const Trigger& t, const std::vector<Indicator*>& indicators, const std::vector<Point>& points,
                        const Level& level) {
    SplineComputer* line = t.point->line;
    Indicator* best = nullptr;
    float bestAt = 0;
    for (Indicator* ind : indicators) {
        float d = 0;
        if (!OnLine(*line, ind->transform()->position(), d) || d >= t.distance) continue;
        if (!best || d > bestAt) {
            best = ind;
            bestAt = d;
        }
    }
    const Point* between = nullptr;
    for (const Point& p : points)
        if (p.line == line && p.distance < t.distance && (!best || p.distance > bestAt))
            if (!between || p.distance > between->distance) between = &p;
    if (best && !between) return best;
    level.scene.Error(t.trigger,
                      "has no Indicator before it on '" + Name(line) + "'" +
                          (between ? " after " + PointName(*between) + " (" + Metres(between->distance) + ")" : "") +
                          "; both triggers of a junction lie between its indicator and its first point");
    return nullptr;
}

// One left and one right trigger after the indicator, and one arrow shown, of a branch that exists.
void CheckJunction(const Level& level, const Junction& j) {
    int left = 0, right = 0, other = 0;
    for (const Branch& b : j.branches) (b.turn == Turn::left ? left : b.turn == Turn::right ? right : other)++;
    const std::string line = "'" + Name(j.branches.front().line) + "'";
    for (const char* side : {"left", "right"})
        if ((side[0] == 'l' ? left : right) == 0)
            level.scene.Error(j.indicator, "its junction on " + line + " has no " + side + " turn_spline after it");
    if (left > 1 || right > 1 || other > 0)
        level.scene.Error(j.indicator, "its junction on " + line + " has " + std::to_string(j.branches.size()) +
                                           " turn_spline triggers (" + std::to_string(left) + " left, " +
                                           std::to_string(right) + " right, " + std::to_string(other) +
                                           " none); a junction has one left and one right");
    const Indicator& ind = *j.indicator;
    if (!ind.turn_L && !ind.turn_R)
        level.scene.Error(j.indicator, "shows no arrow: turn_L or turn_R names the branch that leads on");
    else if (ind.turn_L && ind.turn_R)
        level.scene.Error(j.indicator,
                          "sets both turn_L and turn_R; the panel shows one branch, the one that leads on");
    else if ((ind.turn_L ? left : right) == 0)
        level.scene.Error(j.indicator, std::string(ind.turn_L ? "turn_L" : "turn_R") + " shows the " +
                                           (ind.turn_L ? "left" : "right") + " branch, which its junction on " + line +
                                           " does not have");
}
}  // namespace

std::vector<Junction> CheckJunctions(const Level& level) {
    std::vector<Point> points = JunctionPoints(level);
    std::vector<Trigger> triggers = Triggers(level, points);
    for (const Point& p : points) {
        if (p.armedBy == 0)
            level.scene.Error(p.record, PointName(p) + " leads onto '" + Name(p.way->spline.get()) +
                                            "', but no turn_spline arms it (spline1, s1 naming it)");
        else if (p.armedBy > 1)
            level.scene.Error(p.record, PointName(p) + " is armed by " + std::to_string(p.armedBy) +
                                            " turn_spline triggers; one arms each junction point");
    }

    std::vector<Indicator*> indicators = level.Find<Indicator>();
    // Both act when the train's sensor enters their volume.
    for (Indicator* ind : indicators)
        if (!TriggerOf(ind->gameObject()))
            level.scene.Error(ind, "has no trigger collider: the train's sensor never enters it");
    for (turn_spline* t : level.Find<turn_spline>())
        if (!TriggerOf(t->gameObject()))
            level.scene.Error(t, "has no trigger collider: the train's sensor never enters it");
    std::vector<Junction> junctions;
    for (const Trigger& t : triggers) {
        Indicator* ind = IndicatorFor(t, indicators, points, level);
        if (!ind) continue;
        auto it =
            std::find_if(junctions.begin(), junctions.end(), [&](const Junction& j) { return j.indicator == ind; });
        if (it == junctions.end()) it = junctions.insert(junctions.end(), Junction{ind, {}});
        it->branches.push_back({t.trigger->turnType, t.point->line, t.point->index});
    }
    for (Indicator* ind : indicators) {
        bool opens =
            std::any_of(junctions.begin(), junctions.end(), [&](const Junction& j) { return j.indicator == ind; });
        if (!opens)
            level.scene.Error(ind,
                              Locate(level, ind->transform()->position()).line
                                  ? "opens no junction: no turn_spline follows it on its line before a junction point"
                                  : "does not lie on a line");
    }
    for (const Junction& j : junctions) CheckJunction(level, j);
    return junctions;
}
}  // namespace level_audit
