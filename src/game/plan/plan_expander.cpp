#include "game/plan/plan_expander.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/scene_loader.h"
#include "game/plan/clearance.h"
#include "game/plan/footprint.h"
#include "game/plan/scene_json.h"
#include "game/plan/scenery_scatter.h"
#include "game/plan/theme.h"
#include "game/plan/track_builder.h"

namespace plan {
namespace {
using rr::json;

// The ground lies this far below the rail head (where the trees' models stand), and reaches this
// far beyond the lines on every side.
constexpr float kGroundLevel = -0.42f;
constexpr float kGroundMargin = 650;
// The ground is the plane mesh, 10 m square at scale 1.
constexpr float kPlaneSize = 10;
// Lines are sampled this often for the scenery to keep off them, metres.
constexpr float kSampleStep = 4;
// The start-of-level weather sensor reaches this far back over the siding from the main line.
constexpr float kStartSensorReach = 100;
// What the start of a level hears for its opening look: the HUD's weather step.
constexpr const char* kHud = "/Canvas";

// The step of the HUD's weather ring that gives a look (see GameHudController::change_weather), or
// -1 for the level's own clear day.
int WeatherStep(bool night, const std::string& weather) {
    if (!night) return weather == "cloudy" ? 0 : weather == "rain" ? 1 : weather == "snow" ? 2 : -1;
    return weather == "rain" ? 4 : weather == "snow" ? 5 : 3;
}

// The roster's siding, where the trains start: its control points, in order.
bool SidingPoints(std::vector<Vec3>& points, std::vector<std::string>& errors) {
    json roster = PrefabJson("Roster");
    if (roster.is_object() && roster.contains("children") && roster["children"].is_array())
        for (const json& c : roster["children"]) {
            if (!c.is_object() || c.value("name", "") != "Siding" || !c.contains("children")) continue;
            for (const json& p : c["children"]) {
                Vec3 v(0);
                if (p.is_object() && p.contains("transform") && p["transform"].contains("position")) {
                    const json& pos = p["transform"]["position"];
                    if (pos.is_array() && pos.size() == 3) v = Vec3(pos[0].get<float>(), 0, pos[2].get<float>());
                }
                points.push_back(v);
            }
        }
    if (points.size() >= 2 && glm::length(points.back() - points[points.size() - 2]) > 0) return true;
    errors.push_back(rr::AssetDir() +
                     "/prefabs/Roster.json: the roster has no siding \"Siding\" of two points or "
                     "more for the main line to start from");
    return false;
}

json Sun(const Theme& t) {
    json light = {{"type", "Light"}};
    if (!t.lightIntensity.is_null()) light["intensity"] = t.lightIntensity;
    if (!t.lightColor.is_null()) light["color"] = t.lightColor;
    json settings = {{"type", "SceneRenderSettings"}, {"skybox", t.skybox}};
    if (!t.ambientLight.is_null()) settings["ambientLight"] = t.ambientLight;
    if (!t.fog.is_null()) settings["fog"] = t.fog;
    if (!t.fogColor.is_null()) settings["fogColor"] = t.fogColor;
    if (!t.fogDensity.is_null()) settings["fogDensity"] = t.fogDensity;
    json sun = {{"name", "Sun"}};
    if (!t.lightRotation.is_null() && !SameValue(t.lightRotation, json::array({0, 0, 0})))
        sun["transform"] = {{"rotation", t.lightRotation}};
    sun["components"] = json::array({light, settings});
    return sun;
}

// The HUD's own value of a field of its referee (GameHudController), or null.
json HudField(const char* field) {
    json hud = PrefabJson("Hud");
    if (hud.is_object() && hud.contains("components") && hud["components"].is_array())
        for (const json& c : hud["components"])
            if (c.is_object() && c.value("type", "") == "GameHudController" && c.contains(field)) return c[field];
    return json();
}

json Hud(const LevelPlan& plan, const Theme& theme) {
    json referee = {{"direction_light", "/Sun"}};
    const int step = WeatherStep(plan.night, plan.weather);
    // The opening look is the ring's step `step`, taken at the start; the next press goes on from there.
    if (step > 0) referee["counter"] = step;
    // The clear day comes back to the theme's own sky.
    if (!SameValue(HudField("my_sky"), json(theme.skybox))) referee["my_sky"] = theme.skybox;
    json overrides = json::array(
        {{{"path", "./LevelFailed/Offer/Revive"},
          {"fields",
           {{"Button",
             {{"onClick",
               json::array({{{"target", "/Trains"}, {"component", "Trainselection"}, {"call", "review_"}}})}}}}}}});
    if (!plan.weatherButton) overrides.push_back({{"path", "./Controlls/Weather"}, {"active", false}});
    return {{"prefab", "Hud"},
            {"fields", {{"TrainInputController", {{"trainselection", "/Trains"}}}, {"GameHudController", referee}}},
            {"override", overrides}};
}
}  // namespace

bool ExpandPlan(const LevelPlan& plan, json& scene, std::vector<std::string>& errors) {
    Theme theme;
    const size_t before = errors.size();
    LoadTheme(plan.theme, plan.themeWhere.empty() ? plan.file + ": /theme" : plan.themeWhere, theme, errors);
    std::vector<Vec3> siding;
    SidingPoints(siding, errors);
    if (errors.size() != before) return false;

    // The main line leaves from the siding's end, along its last stretch.
    const Vec3 toEnd = siding.back() - siding[siding.size() - 2];
    Pose start;
    start.position = siding.back();
    start.heading = std::atan2(toEnd.x, toEnd.z);
    TrackBuilder builder(plan, start);
    json track = builder.Track();

    ClearanceMap lines, covered;
    std::vector<LinePath> paths;
    Vec2 lo(siding.front().x, siding.front().z), hi = lo;
    lines.AddLine(siding);
    for (const Vec3& p : siding) {
        lo = glm::min(lo, Vec2(p.x, p.z));
        hi = glm::max(hi, Vec2(p.x, p.z));
    }
    for (const LaidLine& l : builder.lines()) {
        std::vector<Vec3> samples = l.path.Samples(kSampleStep);
        lines.AddLine(samples);
        for (const Vec3& p : samples) {
            lo = glm::min(lo, Vec2(p.x, p.z));
            hi = glm::max(hi, Vec2(p.x, p.z));
        }
        paths.push_back(l.path);
    }
    for (const GroundRect& r : builder.covered()) covered.AddRect(r);

    const int step = WeatherStep(plan.night, plan.weather);
    if (step >= 0) {
        // The opening look: the train's sensor stands in this volume from the first physics step,
        // which takes the HUD's weather ring to the plan's look once.
        const float half = kStartSensorReach / 2;
        json sensor = {
            {"prefab", "TrafficTrigger"},
            {"name", "WeatherSensor"},
            {"at", {{"spline", "/Track/Main"}, {"distance", 0}}},
            {"fields",
             {{"BoxCollider",
               {{"center", json::array({0, 2, Num(-half)})}, {"size", json::array({6, 5, Num(2 * half)})}}},
              {"TrafficSensor",
               {{"OnTrigger",
                 json::array(
                     {{{"target", kHud}, {"component", "GameHudController"}, {"call", "change_weather"}}})}}}}}};
        track["children"].push_back(sensor);
        const Vec3 c = start.position - start.forward() * half;
        covered.AddRect(GroundRect{Vec2(c.x, c.z), Vec2(3, half), start.heading});
    }

    GroundArea ground{lo - Vec2(kGroundMargin), hi + Vec2(kGroundMargin)};
    const Vec2 mid = (ground.lo + ground.hi) * 0.5f, size = ground.hi - ground.lo;
    json scenery = json::array(
        {{{"name", "Ground"},
          {"transform",
           {{"position", Vec(Vec3(mid.x, kGroundLevel, mid.y))},
            {"scale", Vec(Vec3(std::ceil(size.x / kPlaneSize), 1, std::ceil(size.y / kPlaneSize)))}}},
          {"components",
           json::array(
               {{{"type", "MeshRenderer"}, {"mesh", "mesh:plane"}, {"materials", json::array({theme.ground})}}})}}});
    for (json& o : ScatterScenery(paths, lines, covered, ground, theme, plan.seed, plan.density)) scenery.push_back(o);

    // The siding's last point leads onto the main line's first ("targetPoint" 0, the default).
    json toMain = {{"point", static_cast<int>(siding.size()) - 1}, {"spline", "/Track/Main"}};
    json roster = {
        {"prefab", "Roster"},
        {"override", json::array({{{"path", "./Siding"},
                                   {"fields", {{"SplineComputer", {{"connections", json::array({toMain})}}}}}}})}};

    scene = {
        {"name", plan.scene},
        {"objects",
         json::array({Sun(theme), {{"name", "Scenery"}, {"children", scenery}}, track, roster, Hud(plan, theme)})}};
    DropDefaults(scene);
    return true;
}
}  // namespace plan
