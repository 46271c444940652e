// The expander on small plans, built into a world the way the game builds a level: junctions come
// out wired as the level patterns have them (connections, junction records, turn triggers and the
// indicator agreeing with each other and with the plan), curves come out as curves, scenery keeps
// clear of the line and of every trigger, the same plan always gives the same scene, and the scene
// never writes a field that only repeats its default.
#include "game/plan/plan_expander.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/carried_state_guard.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/reflect/type_info.h"
#include "engine/scene/path_resolver.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/text.h"
#include "engine/world/world.h"
#include "game/junction/indicator.h"
#include "game/junction/turn_spline.h"
#include "game/level/game_hud_controller.h"
#include "game/plan/level_plans.h"
#include "game/plan/plan_reader.h"
#include "game/station/parking_point.h"
#include "platform/splines/junction_control.h"
#include "platform/splines/spline_computer.h"
#include "platform/splines/track_placement.h"

namespace {
using rr::json;

class PlanExpanderTest : public ::testing::Test {
protected:
    void SetUp() override { rr::InstallTrackPlacement(); }

    // The expansion of a plan; fails the test on any message.
    json Expand(const json& plan, const char* file = "levels/test.json") {
        plan::LevelPlan p;
        std::vector<std::string> errors;
        json scene;
        EXPECT_TRUE(plan::ReadLevelPlan(plan, file, p, errors) && plan::ExpandPlan(p, scene, errors))
            << (errors.empty() ? "" : errors.front());
        return scene;
    }
    // Expands and builds a plan into the world; fails the test on any message.
    void Build(const json& plan) {
        json scene = Expand(plan);
        std::vector<std::string> errors;
        ASSERT_TRUE(rr::LoadSceneJson(scene, "expanded", errors)) << errors.front();
    }
    GameObject* Obj(const std::string& path) {
        std::string err;
        GameObject* g = rr::ResolvePath(path, nullptr, nullptr, err);
        EXPECT_TRUE(g) << path << ": " << err;
        return g;
    }
    template <class T>
    T* Get(const std::string& path) {
        GameObject* g = Obj(path);
        T* c = g ? g->GetComponent<T>() : nullptr;
        EXPECT_TRUE(c) << path;
        return c;
    }

    rrtest::CarriedStateGuard carried;  // before the world: reset before it is built and after it is gone
    World world;
};

json Plan(const json& main) {
    return {{"scene", "Railway Track9"}, {"title", "Nine"}, {"description", "A test level."},
            {"theme", "green"},          {"seed", 9},       {"main", main}};
}

// A junction as the plan has it, and the names the scene gives its lines.
struct JunctionExpect {
    int number;
    const char* line;
    const char* left;
    const char* right;
    float at, gap, sign;
    const char* leadsOn;
};

struct JunctionCase {
    const char* what;
    json main;
    std::vector<JunctionExpect> junctions;
    std::vector<const char*> lines;
    const char* station;
};

std::vector<JunctionCase> JunctionCases() {
    return {
        {"one junction on a straight, the right branch leads on",
         R"({"track": [{"straight": 400}], "junction": {"at": 250, "leadsOn": "right",
             "left": {"track": [{"curve": 30, "radius": 300, "side": "left"}]},
             "right": {"track": [{"straight": 500}], "station": {"at": 300}}}})"_json,
         {{1, "Main", "L1", "R1", 250, 15, 120, "right"}},
         {"Main", "L1", "R1"},
         "R1"},
        {"a junction on a curve with its own sign and gap, the left branch leads on",
         R"({"track": [{"straight": 200}, {"curve": 40, "radius": 500, "side": "right"}, {"straight": 200}],
             "junction": {"at": 300, "sign": 90, "gap": 20, "leadsOn": "left",
             "left": {"track": [{"straight": 400}], "station": {"at": 200}},
             "right": {"track": [{"straight": 100}]}}})"_json,
         {{1, "Main", "L1", "R1", 300, 20, 90, "left"}},
         {"Main", "L1", "R1"},
         "L1"},
        {"two junctions in a row: left, then right",
         R"({"track": [{"straight": 400}], "junction": {"at": 250, "leadsOn": "left",
             "right": {"track": [{"curve": 30, "radius": 300, "side": "right"}]},
             "left": {"track": [{"curve": 20, "radius": 300, "side": "left"}, {"straight": 500}],
               "junction": {"at": 300, "leadsOn": "right",
                 "left": {"track": [{"straight": 150}]},
                 "right": {"track": [{"straight": 400}], "station": {"at": 200}}}}}})"_json,
         {{1, "Main", "L1", "R1", 250, 15, 120, "left"}, {2, "L1", "L2", "R2", 300, 15, 120, "right"}},
         {"Main", "L1", "R1", "L2", "R2"},
         "R2"},
    };
}

TEST_F(PlanExpanderTest, AJunctionIsWiredAsTheLevelPatternsHaveIt) {
    for (const JunctionCase& c : JunctionCases()) {
        SCOPED_TRACE(c.what);
        World::Get().UnloadCurrentScene();
        Build(Plan(c.main));
        for (const JunctionExpect& e : c.junctions) {
            SCOPED_TRACE(std::string("junction ") + std::to_string(e.number));
            auto* line = Get<SplineComputer>(std::string("/Track/") + e.line);
            auto* left = Get<SplineComputer>(std::string("/Track/") + e.left);
            auto* right = Get<SplineComputer>(std::string("/Track/") + e.right);
            ASSERT_TRUE(line && left && right);
            // The line runs on; the branches leave it at two of its points, the left one first.
            ASSERT_EQ(line->connections.size(), 2u);
            const SplineConnection &toLeft = line->connections[0], &toRight = line->connections[1];
            EXPECT_EQ(toLeft.spline.get(), left);
            EXPECT_EQ(toRight.spline.get(), right);
            EXPECT_EQ(toLeft.targetPoint, 0);
            EXPECT_EQ(toRight.targetPoint, 0);
            const int j = toLeft.point, k = toRight.point;
            ASSERT_LT(j, k);
            EXPECT_NEAR(line->PointDistance(j), e.at, 0.2f);
            EXPECT_NEAR(line->PointDistance(k), e.at + e.gap, 0.2f);
            EXPECT_LT(glm::length(line->PointPosition(j) - left->PointPosition(0)), 0.02f);
            EXPECT_LT(glm::length(line->PointPosition(k) - right->PointPosition(0)), 0.02f);
            // Each branch leaves along the line.
            EXPECT_GT(glm::dot(left->Evaluate(0).forward, line->Evaluate(line->PointDistance(j)).forward),
                      std::cos(3 * kPi / 180));
            EXPECT_GT(glm::dot(right->Evaluate(0).forward, line->Evaluate(line->PointDistance(k)).forward),
                      std::cos(3 * kPi / 180));
            // Junction records, flag false, on exactly the four points; a branch's first point has one.
            for (auto [spline, point] : {std::pair{line, j}, {line, k}, {left, 0}, {right, 0}}) {
                JunctionControl* jc = spline->Junction(point);
                ASSERT_TRUE(jc) << rr::PathOf(spline->gameObject()) << " P" << point;
                EXPECT_FALSE(jc->junction);
            }
            int records = 0;
            for (int p = 0; p < line->pointCount(); ++p) records += line->Junction(p) ? 1 : 0;
            EXPECT_EQ(records, line == Get<SplineComputer>("/Track/Main") ? 2 : 3);

            // The turn triggers arm the two points of their own branch, between the sign and point j.
            const std::string group = "/Track/Junction" + std::to_string(e.number);
            auto* turnLeft = Get<turn_spline>(group + "/TurnLeft");
            auto* turnRight = Get<turn_spline>(group + "/TurnRight");
            auto* sign = Get<Indicator>(group + "/Sign");
            ASSERT_TRUE(turnLeft && turnRight && sign);
            EXPECT_EQ(turnLeft->turnType, Turn::left);
            EXPECT_EQ(turnRight->turnType, Turn::right);
            EXPECT_EQ(turnLeft->spline1.get(), line);
            EXPECT_EQ(turnLeft->spline2.get(), left);
            EXPECT_EQ(turnLeft->s1, j);
            EXPECT_EQ(turnLeft->s2, 0);
            EXPECT_EQ(turnRight->spline1.get(), line);
            EXPECT_EQ(turnRight->spline2.get(), right);
            EXPECT_EQ(turnRight->s1, k);
            EXPECT_EQ(turnRight->s2, 0);
            const float signAt = line->Project(sign->transform()->position());
            const float leftAt = line->Project(turnLeft->transform()->position());
            const float rightAt = line->Project(turnRight->transform()->position());
            EXPECT_NEAR(signAt, e.at - e.sign, 0.2f);
            EXPECT_LT(signAt + 3, leftAt);
            EXPECT_LT(leftAt, rightAt);
            EXPECT_LT(rightAt + 3, line->PointDistance(j));

            // The indicator shows the branch that leads on, through the HUD's junction panel.
            const bool right_ = std::string(e.leadsOn) == "right";
            EXPECT_EQ(sign->turn_R, right_);
            EXPECT_EQ(sign->turn_L, !right_);
            EXPECT_EQ(sign->turntype, right_ ? "Turn right" : "Turn left");
            EXPECT_EQ(sign->indicator.get(), Obj("/Canvas/Junction"));
            EXPECT_EQ(sign->right_.get(), Obj("/Canvas/Junction/RightSign/Arrow"));
            EXPECT_EQ(sign->left_.get(), Obj("/Canvas/Junction/LeftSign/Arrow"));
            EXPECT_EQ(sign->t.get(), Get<Text>("/Canvas/Junction/Caption"));
            EXPECT_TRUE(sign->coins_);
        }
        // A buffer stop with its dead-end volume at the end of every line, and nowhere else.
        int stops = 0;
        for (Transform* t : Obj("/Track")->transform()->children())
            if (t->Find("DeadEnd")) ++stops;
        EXPECT_EQ(stops, static_cast<int>(c.lines.size()));
        for (const char* name : c.lines) {
            SCOPED_TRACE(name);
            auto* spline = Get<SplineComputer>(std::string("/Track/") + name);
            GameObject* end = Obj(std::string("/Track/") + name + "End/DeadEnd");
            ASSERT_TRUE(spline && end);
            EXPECT_EQ(end->tag, "deadend");
            ASSERT_TRUE(end->GetComponent<BoxCollider>() && end->GetComponent<BoxCollider>()->isTrigger);
            EXPECT_NEAR(spline->Project(end->transform()->parent()->position()), spline->length() - 1, 0.2f);
        }
        // The station stands on the line the way on ends in.
        auto* zone = FindObjectOfType<ParkingPoint>();
        ASSERT_TRUE(zone);
        auto* last = Get<SplineComputer>(std::string("/Track/") + c.station);
        const Vec3 p = zone->transform()->parent()->position();
        EXPECT_LT(glm::length(last->Evaluate(last->Project(p)).position - p), 0.05f);
    }
}

// A straight, a curve of `degrees` at 200 m to one side, and a straight: the curve's points lie on
// its circle, and the line comes out of it turned by the curve.
TEST_F(PlanExpanderTest, CurvesComeOutAsCurves) {
    struct Case {
        const char* side;
        float degrees;
    };
    for (const Case& c : {Case{"right", 90}, Case{"left", 90}, Case{"right", 180}, Case{"left", 35}}) {
        SCOPED_TRACE(std::string(c.side) + " " + std::to_string(c.degrees));
        World::Get().UnloadCurrentScene();
        const float r = 200, arc = r * c.degrees * kPi / 180, s = std::string(c.side) == "right" ? 1.0f : -1.0f;
        json main = {
            {"track",
             {{{"straight", 100}}, {{"curve", c.degrees}, {"radius", r}, {"side", c.side}}, {{"straight", 200}}}},
            {"station", {{"at", 100 + arc + 100}}}};
        Build(Plan(main));
        auto* spline = Get<SplineComputer>("/Track/Main");
        ASSERT_TRUE(spline);
        EXPECT_NEAR(spline->length(), 100 + arc + 200, 0.3f);
        // The main line starts at the siding's end (0, 0, 80) heading +z; the curve starts 100 m on.
        const Vec3 centre(s * r, 0, 180);
        for (float f : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) {
            const Vec3 p = spline->Evaluate(100 + arc * f).position;
            EXPECT_NEAR(glm::length(p - centre), r, 0.15f) << "at " << f << " of the curve";
        }
        const float turned = s * c.degrees * kPi / 180;
        const Vec3 heading(std::sin(turned), 0, std::cos(turned));
        EXPECT_GT(glm::dot(spline->Evaluate(spline->length()).forward, heading), 0.9999f);
        const Vec3 arcEnd = centre - s * r * Vec3(std::cos(turned), 0, -std::sin(turned));
        EXPECT_LT(glm::length(spline->Evaluate(spline->length()).position - (arcEnd + 200.0f * heading)), 0.2f);
    }
}

// Dense scenery along a winding line: every tree and hill stands clear of every line (its reach
// plus a walkway beyond the ballast) and outside every trigger volume, and on the ground.
TEST_F(PlanExpanderTest, SceneryKeepsClearOfTheLineAndOfEveryTrigger) {
    json plan = Plan(R"({"track": [{"straight": 200}, {"curve": 60, "radius": 250, "side": "left"},
        {"curve": 60, "radius": 250, "side": "right"}, {"straight": 150}],
        "fountains": 30, "river": {"at": 10, "side": "right"}, "coins": [80, 240],
        "junction": {"at": 420, "leadsOn": "left",
          "right": {"track": [{"curve": 45, "radius": 200, "side": "right"}], "coins": [40]},
          "left": {"track": [{"curve": 30, "radius": 300, "side": "left"}, {"straight": 700}],
                   "signals": [{"at": 600, "sensor": 300, "road": {"at": 200, "side": "right"}}],
                   "station": {"at": 680, "zone": 30}}}})"_json);
    plan["density"] = 3;
    Build(plan);
    std::vector<SplineComputer*> splines = FindObjectsOfType<SplineComputer>(true);
    std::vector<BoxCollider*> triggers;
    for (BoxCollider* b : FindObjectsOfType<BoxCollider>(true))
        if (b->isTrigger) triggers.push_back(b);
    ASSERT_GT(triggers.size(), 30u);
    Transform* scenery = Obj("/Scenery")->transform();
    Transform* ground = scenery->Find("Ground");
    ASSERT_TRUE(ground);
    const Vec3 g = ground->position(), half = 5.0f * ground->localScale;
    int trees = 0, hills = 0;
    for (Transform* t : scenery->children()) {
        const std::string& name = t->gameObject()->name;
        float reach = 0;
        if (name.rfind("Hill", 0) == 0) {
            reach = 30.0f * 1.13f * t->localScale.x;
            ++hills;
        } else if (name.rfind("Tree", 0) == 0 || name.rfind("RoundTree", 0) == 0) {
            reach = 3.0f * t->localScale.x;
            ++trees;
        } else {
            continue;
        }
        SCOPED_TRACE(name);
        const Vec3 p = t->position();
        for (SplineComputer* s : splines) {
            const Vec3 near = s->Evaluate(s->Project(p)).position;
            EXPECT_GT(glm::length(Vec2(p.x - near.x, p.z - near.z)), reach + 4) << rr::PathOf(s->gameObject());
        }
        for (BoxCollider* b : triggers) {
            const Vec3 local = b->transform()->InverseTransformPoint(p) - b->center;
            EXPECT_FALSE(std::fabs(local.x) < b->size.x * 0.5f + reach && std::fabs(local.z) < b->size.z * 0.5f + reach)
                << "inside " << rr::PathOf(b->gameObject());
        }
        EXPECT_LT(std::fabs(p.x - g.x) + reach, half.x);
        EXPECT_LT(std::fabs(p.z - g.z) + reach, half.z);
    }
    EXPECT_GT(trees, 60);
    EXPECT_GT(hills, 10);
}

TEST_F(PlanExpanderTest, TheSamePlanGivesTheSameSceneAndTheSeedOnlyMovesTheScenery) {
    json plan = Plan(JunctionCases()[0].main);
    const json first = Expand(plan), again = Expand(plan);
    EXPECT_EQ(first.dump(), again.dump());
    plan["seed"] = 10;
    const json other = Expand(plan);
    auto named = [](const json& scene, const char* name) {
        for (const json& o : scene["objects"])
            if (o.value("name", "") == name) return o;
        return json();
    };
    EXPECT_NE(named(first, "Scenery").dump(), named(other, "Scenery").dump());
    EXPECT_EQ(named(first, "Track").dump(), named(other, "Track").dump());
}

// No component record of an expansion holds a field equal to that field's default, in any of the
// shipped levels (which use every part of the format they need) or in a plan of its own look.
TEST_F(PlanExpanderTest, NoFieldRepeatsItsDefault) {
    std::vector<json> scenes;
    for (const std::string& file : plan::LevelPlanFiles()) {
        json scene;
        std::vector<std::string> errors;
        ASSERT_TRUE(plan::ExpandLevelPlanFile(file, scene, errors)) << errors.front();
        scenes.push_back(scene);
    }
    ASSERT_GE(scenes.size(), 3u);
    json night = Plan(JunctionCases()[2].main);
    night["time"] = "night";
    night["weather"] = "snow";
    night["weatherButton"] = false;
    scenes.push_back(Expand(night));
    int checked = 0;
    std::function<void(const json&, const std::string&)> walk = [&](const json& j, const std::string& where) {
        if (j.is_array())
            for (size_t i = 0; i < j.size(); ++i) walk(j[i], where + "/" + std::to_string(i));
        if (!j.is_object()) return;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "components")
                for (const json& c : it.value()) {
                    const rr::TypeInfo* t = rr::FindType(c["type"].get<std::string>());
                    ASSERT_TRUE(t) << c["type"];
                    for (auto f = c.begin(); f != c.end(); ++f) {
                        if (f.key() == "type") continue;
                        const json* d = t->DefaultOf(f.key());
                        ASSERT_TRUE(d) << where << ": " << t->name << " has no field " << f.key();
                        ++checked;
                        const bool same = d->is_number() && f.value().is_number()
                                              ? d->get<float>() == f.value().get<float>()
                                              : *d == f.value();
                        EXPECT_FALSE(same) << where << ": " << t->name << "." << f.key() << " = " << f.value();
                    }
                }
            else if (it.key() != "fields")
                walk(it.value(), where + "/" + it.key());
        }
    };
    for (const json& s : scenes) walk(s, s["name"].get<std::string>());
    EXPECT_GT(checked, 100);

    // The records of a spline's connections too, wherever they are written.
    const rr::TypeInfo* connection = rr::FindType("SplineConnection");
    ASSERT_TRUE(connection);
    int connections = 0;
    std::function<void(const json&)> records = [&](const json& j) {
        if (j.is_array())
            for (const json& e : j) records(e);
        if (!j.is_object()) return;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() != "connections") {
                records(it.value());
                continue;
            }
            for (const json& c : it.value())
                for (auto f = c.begin(); f != c.end(); ++f) {
                    ++connections;
                    const json* d = connection->DefaultOf(f.key());
                    ASSERT_TRUE(d) << f.key();
                    EXPECT_NE(*d, f.value()) << "SplineConnection." << f.key();
                }
        }
    };
    for (const json& s : scenes) records(s);
    EXPECT_GT(connections, 20);
}

// The weather a plan starts with, and its weather button: the level opens in that look after its
// first physics steps, and the button is there or not.
TEST_F(PlanExpanderTest, ALevelOpensInThePlansWeather) {
    json plan = Plan(JunctionCases()[0].main);
    plan["weather"] = "rain";
    plan["weatherButton"] = false;
    Build(plan);
    world.RunFrames(3);
    EXPECT_TRUE(GameHudController::for_rain) << "the rainy day";
    EXPECT_FALSE(GameHudController::for_snow);
    EXPECT_TRUE(Obj("/Sun")->activeSelf());
    EXPECT_EQ(Get<GameHudController>("/Canvas")->counter, 2) << "the next press goes on to the snowy day";
    EXPECT_FALSE(Obj("/Canvas/Controlls/Weather")->activeSelf());
    json dry = Plan(JunctionCases()[0].main);
    dry["time"] = "night";
    World::Get().UnloadCurrentScene();
    Build(dry);
    world.RunFrames(3);
    EXPECT_FALSE(Obj("/Sun")->activeSelf()) << "the night has no sun";
    EXPECT_FALSE(GameHudController::for_rain) << "a clear night";
    EXPECT_EQ(Get<GameHudController>("/Canvas")->counter, 4);
    EXPECT_TRUE(Obj("/Canvas/Controlls/Weather")->activeSelf());
}

TEST_F(PlanExpanderTest, AnUnknownThemeIsRefusedWhereThePlanNamesIt) {
    json p = Plan(JunctionCases()[0].main);
    p["theme"] = "purple";
    plan::LevelPlan read;
    std::vector<std::string> errors;
    ASSERT_TRUE(plan::ReadLevelPlan(p, "levels/09.json", read, errors));
    json scene;
    EXPECT_FALSE(plan::ExpandPlan(read, scene, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("levels/09.json: /theme: no theme 'purple'", 0), 0u) << errors[0];
}
}  // namespace
