/*
 * Lays a level plan's lines out as paths and writes them, with what stands along them, as one
 * "Track" scene node. The constructor starts with the main line and works through lines_ while Lay
 * appends two branches for each junction, so branches can fork again. Track then walks that list
 * for one kind of thing after another and builds the children. Distances become placements in At,
 * which also notes the ground each prefab covers. Names matter, because sensors, triggers and
 * signs refer to other nodes by scene path.
 */
#include "game/plan/track_builder.h"

#include <algorithm>

#include "game/art/scenery.h"
#include "game/plan/scene_json.h"

namespace plan {
namespace {
using rr::json;

// The two turn triggers stand this far before the junction's first point: the left one first.
constexpr float kTurnLeftBefore = 40;
// Both distances count back from jn.at, the left branch point: for a junction at 500 the left
// trigger stands at 460 and the right one at 470.
constexpr float kTurnRightBefore = 30;
// A buffer stop stands this far before the very end of its line.
constexpr float kBufferBeforeEnd = 1;
// A signal stands this far to the left of the line.
constexpr float kSignalOffset = -3.4f;
// No other control point comes closer than this to a junction's branch point.
constexpr float kBranchPointRoom = 3;

// Where the driving HUD keeps the junction panel (the Hud prefab's own layout).
constexpr const char* kPanel = "/Canvas/Junction";
constexpr const char* kPanelRight = "/Canvas/Junction/RightSign/Arrow";
constexpr const char* kPanelLeft = "/Canvas/Junction/LeftSign/Arrow";
constexpr const char* kPanelCaption = "/Canvas/Junction/Caption";
constexpr const char* kHint = "/Canvas/Hint";

std::string Path(const std::string& name) { return "/Track/" + name; }

// Offsets to the left are negative, so 8 m on the left becomes -8.
float Sign(Side s) { return s == Side::left ? -1.0f : 1.0f; }

// The coin run a junction's sign hides: the first past the junction on the line that runs on.
int HiddenCoins(const Line& line) {
    if (!line.junction) return -1;
    // Takes the first match in list order: with the junction at 500 and coins at 200, 520 and 700
    // the result is 1. The -1 for no match equals no index, so Track then gives no run the special
    // name.
    for (size_t i = 0; i < line.coins.size(); ++i)
        if (line.coins[i] >= line.junction->at) return static_cast<int>(i);
    return -1;
}

Vec3 Vec3Of(const json& j, const Vec3& fallback) {
    if (!j.is_array() || j.size() != 3) return fallback;
    for (const json& v : j)
        if (!v.is_number()) return fallback;
    return Vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
}

// The station's parking zone as its prefab has it: the volume's centre and size.
void StationZone(Vec3& centre, Vec3& size) {
    // Both arguments keep the caller's values for whatever the prefab does not give. Only the
    // station's direct children are searched.
    json station = PrefabJson("Station");
    if (!station.is_object() || !station.contains("children") || !station["children"].is_array()) return;
    for (const json& c : station["children"]) {
        if (!c.is_object() || c.value("name", "") != "Zone") continue;
        if (c.contains("transform") && c["transform"].is_object() && c["transform"].contains("position"))
            centre = Vec3Of(c["transform"]["position"], centre);
        if (c.contains("components") && c["components"].is_array())
            for (const json& comp : c["components"])
                if (comp.is_object() && comp.value("type", "") == "BoxCollider" && comp.contains("size"))
                    size = Vec3Of(comp["size"], size);
    }
}
}  // namespace

TrackBuilder::TrackBuilder(const LevelPlan& plan, const Pose& start) {
    Lay(plan.main, "Main", start);
    int junctions = 0;
    // The size is read afresh each turn, so branches appended here are visited for junctions of
    // their own. Numbers follow this order: the main line's junction yields L1 and R1, and one on
    // L1 yields L2 and R2.
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (!lines_[i].line->junction) continue;
        const plan::Junction& jn = *lines_[i].line->junction;
        const std::string n = std::to_string(++junctions);
        // Lay appends to lines_, which can move its elements, so both poses are taken beforehand
        // and the reference `l` only afterwards. `jn` belongs to the plan and stays valid; the
        // plan must outlive this builder's use of its lines, because each LaidLine points into it.
        const Pose leftStart = lines_[i].path.At(jn.at), rightStart = lines_[i].path.At(jn.at + jn.gap);
        const int left = Lay(jn.left, "L" + n, leftStart);
        const int right = Lay(jn.right, "R" + n, rightStart);
        LaidLine& l = lines_[i];
        l.leftLine = left;
        l.rightLine = right;
        l.points = l.path.ControlDistances({jn.at, jn.at + jn.gap}, kBranchPointRoom);
        for (size_t p = 0; p < l.points.size(); ++p) {
            // The comparison is exact, so it relies on ControlDistances returning the requested
            // distances unchanged. An unmatched index stays -1.
            if (l.points[p] == jn.at) l.left = static_cast<int>(p);
            if (l.points[p] == jn.at + jn.gap) l.right = static_cast<int>(p);
        }
    }
}

// Returns an index, since a reference could dangle when lines_ grows. The points set here are
// final for a line without a junction; the constructor replaces the others.
int TrackBuilder::Lay(const Line& line, const std::string& name, const Pose& start) {
    LaidLine l{name, &line, LinePath(start, line.track), {}, -1, -1, -1, -1};
    l.points = l.path.ControlDistances({}, 0);
    lines_.push_back(std::move(l));
    return static_cast<int>(lines_.size()) - 1;
}

json TrackBuilder::Spline(const LaidLine& l) const {
    json points = json::array();
    // The main line is recognised by address, so `l` must be the element of lines_ itself, not a
    // copy.
    const bool branch = &l != &lines_.front();
    for (size_t i = 0; i < l.points.size(); ++i) {
        json p = {{"name", "P" + std::to_string(i)},
                  {"transform", {{"position", Vec(l.path.At(l.points[i]).position)}}}};
        const int at = static_cast<int>(i);
        // Both sides of a fork are marked: the two branch points on this line and the first point
        // of each branch.
        if (at == l.left || at == l.right || (branch && i == 0))
            p["components"] = json::array({{{"type", "JunctionControl"}}});
        points.push_back(p);
    }
    json spline = {{"type", "SplineComputer"}};
    // Each branch carries on from its first point: "targetPoint" 0, the default, is left out.
    if (l.leftLine >= 0) {
        json toLeft = {{"point", l.left}, {"spline", Path(lines_[static_cast<size_t>(l.leftLine)].name)}};
        json toRight = {{"point", l.right}, {"spline", Path(lines_[static_cast<size_t>(l.rightLine)].name)}};
        spline["connections"] = json::array({toLeft, toRight});
    }
    return {{"name", l.name}, {"components", json::array({spline})}, {"children", points}};
}

json TrackBuilder::At(const LaidLine& l, float distance, const Vec3& offset, const std::string& prefab) {
    json at = {{"spline", Path(l.name)}, {"distance", Num(distance)}};
    if (offset != Vec3(0)) at["offset"] = Vec(offset);
    // Recording the footprint is a side effect, so call this once for each prefab placed. It uses
    // the unrounded distance.
    for (const GroundRect& r : PlaceFootprint(PrefabFootprint(prefab), l.path.At(distance), offset))
        covered_.push_back(r);
    return at;
}

json TrackBuilder::Junction(const LaidLine& l, int number) {
    const plan::Junction& jn = *l.line->junction;
    const LaidLine& left = lines_[static_cast<size_t>(l.leftLine)];
    const LaidLine& right = lines_[static_cast<size_t>(l.rightLine)];
    const int hidden = HiddenCoins(*l.line);
    json indicator = {{"type", "Indicator"},
                      {"indicator", kPanel},
                      {"right_", kPanelRight},
                      {"left_", kPanelLeft},
                      {"turn_R", jn.leadsOn == Side::right},
                      {"turn_L", jn.leadsOn == Side::left},
                      {"turntype", jn.leadsOn == Side::right ? "Turn right" : "Turn left"},
                      {"coins_", hidden >= 0 ? Path(l.name + "Coins") : std::string(kHint)},
                      {"t", kPanelCaption}};
    // Links point number `point` on this line to point 0 of the branch, the same pair that Spline
    // writes as a connection.
    auto trigger = [&](const char* name, float before, const LaidLine& branch, int point, const char* turn) {
        json spline = {{"type", "turn_spline"},
                       {"spline1", Path(l.name)},
                       {"spline2", Path(branch.name)},
                       {"s1", point},
                       {"s2", 0},
                       {"turnType", turn}};
        return json{{"prefab", "TurnTrigger"},
                    {"name", name},
                    {"at", At(l, jn.at - before, Vec3(0), "TurnTrigger")},
                    {"components", json::array({spline})}};
    };
    json sign = {{"prefab", "JunctionSign"},
                 {"name", "Sign"},
                 {"at", At(l, jn.at - jn.sign, Vec3(0), "JunctionSign")},
                 {"components", json::array({indicator})}};
    json children = json::array({sign, trigger("TurnLeft", kTurnLeftBefore, left, l.left, "left"),
                                 trigger("TurnRight", kTurnRightBefore, right, l.right, "right")});
    return {{"name", "Junction" + std::to_string(number)}, {"children", children}};
}

void TrackBuilder::Signals(const LaidLine& l, json& children) {
    for (const Signal& s : l.line->signals) {
        // The counters are members, so numbers run on across lines and names stay unique. Roads
        // count separately: the third signal may have Road1.
        const std::string n = std::to_string(++signals_);
        children.push_back(
            {{"prefab", "Signal"}, {"name", "Signal" + n}, {"at", At(l, s.at, Vec3(kSignalOffset, 0, 0), "Signal")}});
        json actions = json::array(
            {{{"target", Path("Signal" + n)}, {"component", "signal_green"}, {"call", "change_signal_color"}}});
        if (s.road) {
            // The sensor also sends the road's van on its way, so it crosses as the train comes.
            const std::string road = "Road" + std::to_string(++roads_);
            for (const char* call : {"reset_train", "change_pos"})
                actions.push_back(
                    {{"target", Path(road + "/Van")}, {"component", "WaypointController"}, {"call", call}});
            const Vec3 offset(Sign(s.road->side) * s.road->offset, 0, 0);
            children.push_back({{"prefab", "Road"}, {"name", road}, {"at", At(l, s.road->at, offset, "Road")}});
        }
        children.push_back({{"prefab", "TrafficTrigger"},
                            {"name", "SignalSensor" + n},
                            {"at", At(l, s.sensor, Vec3(0), "TrafficTrigger")},
                            {"fields", {{"TrafficSensor", {{"OnTrigger", actions}}}}}});
    }
}

json TrackBuilder::Station(const LaidLine& l) {
    const plan::Station& st = *l.line->station;
    json station = {{"prefab", "Station"}, {"at", At(l, st.at, Vec3(0), "Station")}};
    // A zone of 0 or less keeps the prefab's own zone.
    if (st.zone > 0) {
        // A train stops with its sensor in the zone; it fits the platform when the sensor stands
        // where the locomotive's front (0.6 m ahead of the sensor) and the last wagon's end (58.3 m
        // behind it) are both on the platform. A short zone sits in the middle of that stretch, a
        // long one ends where it ends, so a train stopped in the zone stands along the platform.
        constexpr float kSensorToFront = 0.6f, kSensorToRear = 58.3f;
        const float half = art::kPlatformLength / 2;
        // With a platform of 80 m, for instance, the sensor may stand from 18.3 to 39.4 m past the
        // centre. A 10 m zone is centred at 28.85; a 30 m one at 24.4, so that it ends at 39.4.
        const float first = -half + kSensorToRear, last = half - kSensorToFront;
        const float middle = std::min((first + last) / 2, last - st.zone / 2);
        // These values serve if the prefab gives no centre or size. The override writes whole
        // vectors, so the prefab's x and y are read just to be written back.
        Vec3 centre(0), size(1);
        StationZone(centre, size);
        json zone = {{"path", "./Zone"},
                     {"transform", {{"position", Vec(Vec3(centre.x, centre.y, middle))}}},
                     {"fields", {{"BoxCollider", {{"size", Vec(Vec3(size.x, size.y, st.zone))}}}}}};
        station["override"] = json::array({zone});
    }
    return station;
}

json TrackBuilder::Track() {
    // Starts afresh so that a second call gives the same names and does not record footprints
    // twice.
    covered_.clear();
    coins_ = signals_ = roads_ = 0;
    json children = json::array();
    for (const LaidLine& l : lines_) children.push_back(Spline(l));
    // Counts junctions in the same order as the constructor, so Junction2 is the one that leads to
    // L2 and R2.
    int junctions = 0;
    for (const LaidLine& l : lines_)
        if (l.line->junction) children.push_back(Junction(l, ++junctions));
    for (const LaidLine& l : lines_)
        children.push_back({{"prefab", "BufferStop"},
                            {"name", l.name + "End"},
                            {"at", At(l, l.path.length() - kBufferBeforeEnd, Vec3(0), "BufferStop")}});
    for (const LaidLine& l : lines_)
        if (l.line->station) children.push_back(Station(l));
    for (const LaidLine& l : lines_) Signals(l, children);
    for (const LaidLine& l : lines_)
        if (l.line->fountains)
            children.push_back({{"prefab", "Fountains"}, {"at", At(l, *l.line->fountains, Vec3(0), "Fountains")}});
    for (const LaidLine& l : lines_) {
        // The hidden run is named after its line, and Junction builds the same name for the sign,
        // so change both together. It uses up no number: runs at 200, 520 and 700 on the main line
        // with its junction at 500 become Coins1, MainCoins and Coins2.
        const int hidden = HiddenCoins(*l.line);
        for (size_t i = 0; i < l.line->coins.size(); ++i) {
            const std::string name =
                static_cast<int>(i) == hidden ? l.name + "Coins" : "Coins" + std::to_string(++coins_);
            children.push_back(
                {{"prefab", "CoinRow"}, {"name", name}, {"at", At(l, l.line->coins[i], Vec3(0), "CoinRow")}});
        }
    }
    for (const LaidLine& l : lines_)
        if (l.line->river) {
            const Beside& r = *l.line->river;
            children.push_back(
                {{"prefab", "River"}, {"at", At(l, r.at, Vec3(Sign(r.side) * r.offset, 0, 0), "River")}});
        }
    json layer = {
        {"type", "TrackLayer"}, {"ballast", "mat:ballast"}, {"sleepers", "mat:sleeper"}, {"rails", "mat:rail"}};
    return {{"name", "Track"}, {"components", json::array({layer})}, {"children", children}};
}
}  // namespace plan
