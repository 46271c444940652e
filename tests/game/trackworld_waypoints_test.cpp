// Waypoint traffic: routes with and without looping, the inclusive arrival radius, steps that end
// on the target instead of passing it, a paused game, and restarts bound from a traffic sensor.
#include <cmath>

#include "game/traffic/traffic_sensor.h"
#include "game/traffic/way_point_group.h"
#include "game/traffic/waypoint_controller.h"
#include "trackworld_fixture.h"

namespace trackworld {
namespace {
class WaypointTest : public TrackWorldTest {
protected:
    // A car at the origin on a route of three points 10 m apart (a square's corners).
    void BuildRoute(bool loop, float speed = 5, const Vec3& start = Vec3(0, 0, 0)) {
        Load(R"({"objects": [
            {"name": "Route", "components": [{"type": "WayPointGroup", "waypoints": ["./P0", "./P1", "./P2"]}],
             "children": [{"name": "P0", "transform": {"position": [10, 0, 0]}},
                          {"name": "P1", "transform": {"position": [10, 0, 10]}},
                          {"name": "P2", "transform": {"position": [0, 0, 10]}}]},
            {"name": "Probe", "components": [{"type": "TrackworldProbe"}]},
            {"name": "Car", "transform": {"position": [)" +
             std::to_string(start.x) + ", " + std::to_string(start.y) + ", " + std::to_string(start.z) + R"(]},
             "components": [{"type": "WaypointController", "pointGroup": "/Route", "movementSpeed": )" +
             std::to_string(speed) + R"(, "isloop": )" + (loop ? "true" : "false") + R"(,
                 "OnFinalPosition": [{"target": "/Probe", "component": "TrackworldProbe", "call": "Hit"}]}]}
        ]})");
        car = Comp<WaypointController>("/Car");
        Calls().clear();
    }
    Vec3 CarPos() const { return car->transform()->position(); }
    // Runs frames and writes down each point the car has reached (its target index moving on).
    std::vector<int> Drive(double seconds) {
        std::vector<int> reached;
        int last = car->targetWaypointIndex;
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            world.Frame(1.0 / 60);
            if (car->targetWaypointIndex != last) reached.push_back(last);
            last = car->targetWaypointIndex;
        }
        return reached;
    }
    WaypointController* car = nullptr;
};

TEST_F(WaypointTest, EnableTakesTheLastIndexAndTheFirstTarget) {
    BuildRoute(false);
    EXPECT_EQ(car->lastWaypointIndex, 2);
    EXPECT_EQ(car->targetWaypoint, At("/Route/P0")->transform());
}

TEST_F(WaypointTest, RouteWithoutLoopEndsOnTheLastPointAndFiresOnce) {
    BuildRoute(false);
    // 30 m of route at 5 m/s: done after 6 s, then a long wait.
    EXPECT_EQ(Drive(20), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(CountOf("Probe.Hit"), 1);
    EXPECT_EQ(car->targetWaypointIndex, 3);
    EXPECT_EQ(car->targetWaypoint, At("/Route/P2")->transform()) << "the target stays on the last point";
    EXPECT_EQ(CarPos(), Vec3(0, 0, 10));
    Drive(5);
    EXPECT_EQ(CarPos(), Vec3(0, 0, 10)) << "a finished car stands still";
    EXPECT_EQ(CountOf("Probe.Hit"), 1);
}

TEST_F(WaypointTest, LoopingRouteGoesRoundAndNeverFires) {
    BuildRoute(true);
    // Two full laps of 30 m plus the first leg.
    std::vector<int> reached = Drive(20);
    ASSERT_GE(reached.size(), 7u);
    EXPECT_EQ(std::vector<int>(reached.begin(), reached.begin() + 7), (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
    EXPECT_EQ(CountOf("Probe.Hit"), 0);
    EXPECT_LT(car->targetWaypointIndex, 3);
}

TEST_F(WaypointTest, ArrivalRadiusIsInclusive) {
    // Distances that are exact in floating point: 0.5, and 5 from a 3-4-5 triangle.
    const struct {
        Vec3 start;
        float minDistance;
        bool arrives;
    } cases[] = {
        {{9.5f, 0, 0}, 0.5f, true},  {{7, 0, -4}, 5, true}, {{9.4f, 0, 0}, 0.5f, false},
        {{7, 0, -4}, 4.999f, false}, {{10, 0, 0}, 0, true}, {{9.5f, 0, 0}, 0.4999f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("start x " + std::to_string(c.start.x) + " radius " + std::to_string(c.minDistance));
        world.UnloadCurrentScene();
        BuildRoute(false, 0, c.start);  // standing still: only the arrival test acts
        car->minDistance = c.minDistance;
        world.Frame(1.0 / 60);
        EXPECT_EQ(car->targetWaypointIndex, c.arrives ? 1 : 0);
        EXPECT_EQ(CarPos(), c.start);
    }
}

TEST_F(WaypointTest, LongStepEndsExactlyOnTheTarget) {
    // 2 m short of P0 at 180 m/s: a 3 m step ends on P0, not past it.
    BuildRoute(false, 180, Vec3(8, 0, 0));
    world.Frame(1.0 / 60);
    EXPECT_EQ(CarPos(), Vec3(10, 0, 0));
    EXPECT_EQ(car->targetWaypointIndex, 0);
    // The next frame finds it there and heads for P1, at most one step along the new leg.
    world.Frame(1.0 / 60);
    EXPECT_EQ(car->targetWaypointIndex, 1);
    EXPECT_FLOAT_EQ(CarPos().x, 10);
    EXPECT_NEAR(CarPos().z, 3, 1e-4);
    // The heading is never touched.
    EXPECT_EQ(car->transform()->rotation(), Quat(1, 0, 0, 0));
}

TEST_F(WaypointTest, PausedGameHoldsTheCar) {
    BuildRoute(false);
    Drive(1);
    const Vec3 at = CarPos();
    Time::timeScale = 0;
    Drive(3);
    EXPECT_EQ(CarPos(), at);
    Time::timeScale = 1;
    Drive(0.5);
    EXPECT_NEAR(glm::length(CarPos() - at), 2.5, 1e-3);
}

TEST_F(WaypointTest, RestartFromATrafficSensorSendsAFinishedCarBackToPointZero) {
    BuildRoute(false);
    // A sensor bound to the two restart calls, in that order.
    Load(R"({"objects": [
        {"name": "Sensor", "transform": {"position": [100, 0, 0]}, "components": [
            {"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]},
            {"type": "TrafficSensor", "OnTrigger": [
                {"target": "/Car", "component": "WaypointController", "call": "reset_train"},
                {"target": "/Car", "component": "WaypointController", "call": "change_pos"}]}]},)" +
         Part("Loco", "junction") + "]}");
    Drive(10);
    ASSERT_EQ(CountOf("Probe.Hit"), 1);
    MoveAndStep("/Loco", Vec3(100, 0, 0));
    EXPECT_EQ(car->targetWaypointIndex, 0);
    EXPECT_EQ(car->targetWaypoint, At("/Route/P0")->transform());
    EXPECT_TRUE(Debug::HasLine("[info] 11"));
    // From P2 straight to P0 (14.1 m), then round to P2 again: the route's end fires a second time.
    EXPECT_EQ(Drive(12), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(CountOf("Probe.Hit"), 2);
}

TEST_F(WaypointTest, ResetAloneKeepsTheTargetAndCarriesOnWithPointOne) {
    BuildRoute(false);
    Drive(10);
    car->reset_train();
    EXPECT_EQ(car->targetWaypointIndex, 0);
    EXPECT_EQ(car->targetWaypoint, At("/Route/P2")->transform());
    // Already at P2, so the next frame counts it as reached and the car sets off for P1.
    world.Frame(1.0 / 60);
    EXPECT_EQ(car->targetWaypointIndex, 1);
    EXPECT_EQ(car->targetWaypoint, At("/Route/P1")->transform());
}

TEST_F(WaypointTest, CheckDistanceUsesTheSameRadius) {
    BuildRoute(true);
    car->CheckDistanceToWaypoint(0.2f);
    EXPECT_EQ(car->targetWaypointIndex, 0);
    car->CheckDistanceToWaypoint(0.1f);
    EXPECT_EQ(car->targetWaypointIndex, 1);
    car->targetWaypointIndex = 2;
    car->CheckDistanceToWaypoint(0);
    EXPECT_EQ(car->targetWaypointIndex, 0) << "a looping route wraps";
    EXPECT_EQ(car->targetWaypoint, At("/Route/P0")->transform());
}

TEST_F(WaypointTest, GroupRebuildNamesItsChildrenInOrder) {
    Load(R"({"objects": [{"name": "Route", "components": [{"type": "WayPointGroup"}],
                          "children": [{"name": "a"}, {"name": "b"}, {"name": "c"}]}]})");
    auto* g = Comp<WayPointGroup>("/Route");
    EXPECT_TRUE(g->waypoints.empty()) << "the stored list is used as it is";
    g->RebuildFromChildren();
    ASSERT_EQ(g->waypoints.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g->waypoints[i].get(), At("/Route")->transform()->GetChild(i));
        EXPECT_EQ(g->waypoints[i]->gameObject()->name, "point_" + std::to_string(i + 1));
    }
}
}  // namespace
}  // namespace trackworld
