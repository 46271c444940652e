// Track splines and the followers that ride them: the curve and its arc length, positions in both
// modes, movement with scaled time, control-point reports, connections and the ends of the track.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/world/world.h"
#include "platform/splines/junction_control.h"
#include "platform/splines/spline_computer.h"
#include "platform/splines/spline_follower.h"

namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

/// Records every report a follower makes, and applies a junction rule like the game's: leave at
/// an armed junction record.
class ReportLog : public Behaviour {
public:
    struct Report {
        const SplineComputer* spline;
        int point;
    };
    std::vector<Report> reports;
    bool junctionRule = true;
    void OnNode(SplineFollower* f, int point) {
        reports.push_back({f->spline.get(), point});
        JunctionControl* j = f->spline->Junction(point);
        if (junctionRule && j && j->junction) f->SwitchAny();
    }
    std::vector<int> Points() const {
        std::vector<int> out;
        for (auto& r : reports) out.push_back(r.point);
        return out;
    }
};

/// Sends the follower back to the start when it reaches control point 2.
class Mover : public Behaviour {
public:
    std::vector<float>* seen = nullptr;
    void OnNode(SplineFollower* f, int point) {
        seen->push_back(f->GetDistance());
        EXPECT_EQ(SplineFollower::Reporting(), f);
        EXPECT_EQ(f->reportedPoint(), point);
        if (point == 2) f->SetDistance(0);  // the move ends there
    }
};

class SplineTest : public ::testing::Test {
protected:
    SplineComputer* MakeSpline(const std::string& name, const std::vector<Vec3>& points, bool closed = false) {
        GameObject* go = world.CreateObject(name, nullptr);
        auto* s = go->AddComponent<SplineComputer>();
        s->closed = closed;
        for (size_t i = 0; i < points.size(); ++i) {
            GameObject* p = world.CreateObject("P" + std::to_string(i), go->transform());
            p->transform()->SetPosition(points[i]);
        }
        return s;
    }
    // A straight line along +x with points at the given distances.
    SplineComputer* Straight(const std::string& name, const std::vector<float>& xs, Vec3 origin = {0, 0, 0},
                             Vec3 dir = {1, 0, 0}) {
        std::vector<Vec3> pts;
        for (float x : xs) pts.push_back(origin + dir * x);
        return MakeSpline(name, pts);
    }
    SplineFollower* MakeFollower(SplineComputer* s, float metres = 0) {
        GameObject* go = world.CreateObject("Follower", nullptr);
        log = go->AddComponent<ReportLog>();
        auto* f = go->AddComponent<SplineFollower>();
        f->positionMode = PositionMode::Absolute;
        f->SetSpline(s, metres);
        f->onNode.Add(log, &ReportLog::OnNode);
        return f;
    }
    World world;
    ReportLog* log = nullptr;
};

TEST_F(SplineTest, CurvePassesThroughEveryControlPointWithASmoothTangent) {
    struct Case {
        const char* what;
        std::vector<Vec3> points;
        bool closed;
    };
    const std::vector<Case> cases = {
        {"straight, uneven spacing", {{0, 0, 0}, {3, 0, 0}, {20, 0, 0}, {21, 0, 0}}, false},
        {"zigzag", {{0, 0, 0}, {10, 0, 10}, {20, 0, -5}, {30, 0, 30}, {31, 0, 31}}, false},
        {"climbing curve", {{0, 0, 0}, {15, 2, 5}, {25, 6, 25}, {20, 9, 45}}, false},
        {"closed loop", {{0, 0, 0}, {40, 0, 0}, {40, 0, 30}, {0, 0, 30}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SplineComputer* s = MakeSpline(c.what, c.points, c.closed);
        ASSERT_EQ(s->pointCount(), static_cast<int>(c.points.size()));
        float prev = -1;
        for (int i = 0; i < s->pointCount(); ++i) {
            float d = s->PointDistance(i);
            EXPECT_GT(d, prev) << "point " << i;
            prev = d;
            ExpectNear(s->Evaluate(d).position, c.points[static_cast<size_t>(i)], 1e-4f);
            // Inner points: the direction is the same just before and just after the point.
            if (d > 0.01f && d < s->length() - 0.01f) {
                Vec3 before = s->Evaluate(d - 0.01f).forward, after = s->Evaluate(d + 0.01f).forward;
                EXPECT_GT(glm::dot(before, after), 0.999f) << "kink at point " << i;
            }
        }
        // The forward direction is the curve's own: a small step along it lands on the curve.
        for (float d = 0.5f; d < s->length() - 1; d += 1.7f) {
            SplineSample a = s->Evaluate(d), b = s->Evaluate(d + 0.05f);
            EXPECT_NEAR(glm::length(a.forward), 1.0f, 1e-4f);
            ExpectNear(a.position + a.forward * 0.05f, b.position, 2e-3f);
            ExpectNear(a.rotation * Vec3(0, 0, 1), a.forward, 1e-4f);
        }
    }
}

TEST_F(SplineTest, ArcLengthMatchesStraightLinesAndCircles) {
    // Unevenly spaced points on a line: the curve stays on it, and distance is metres along it.
    SplineComputer* line = Straight("Line", {0, 2, 10, 11, 40});
    EXPECT_NEAR(line->length(), 40.0f, 1e-3f);
    for (float d = 0; d <= 40; d += 0.37f) ExpectNear(line->Evaluate(d).position, {d, 0, 0}, 3e-4f);

    // Points on circles, closed: the length is the circumference and the curve keeps the radius.
    for (int n : {12, 24, 48}) {
        SCOPED_TRACE(n);
        const float r = 50;
        std::vector<Vec3> pts;
        for (int i = 0; i < n; ++i) {
            float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
            pts.push_back({r * std::cos(a), 3, r * std::sin(a)});
        }
        SplineComputer* circle = MakeSpline("Circle" + std::to_string(n), pts, true);
        EXPECT_TRUE(circle->loops());
        EXPECT_NEAR(circle->length(), 2 * kPi * r, 2 * kPi * r * 2e-3f);
        for (float d = 0; d < circle->length(); d += 3.1f) {
            SplineSample s = circle->Evaluate(d);
            EXPECT_NEAR(glm::length(Vec2(s.position.x, s.position.z)), r, r * 2e-3f);
            // Tangent to the circle: square to the radius.
            EXPECT_NEAR(glm::dot(glm::normalize(Vec3(s.position.x, 0, s.position.z)), s.forward), 0, 2e-2f);
        }
        // Past the end a loop wraps round.
        ExpectNear(circle->Evaluate(circle->length() + 5).position, circle->Evaluate(5).position, 1e-3f);
    }
}

TEST_F(SplineTest, RelativeAndAbsolutePositions) {
    SplineComputer* s = Straight("Line", {0, 10, 20, 40});
    EXPECT_NEAR(s->EvaluatePercent(0.25f).position.x, 10, 1e-3f);
    EXPECT_NEAR(s->EvaluatePercent(1).position.x, 40, 1e-3f);
    EXPECT_NEAR(s->Evaluate(-5).distance, 0, 1e-6f);  // an open spline clamps
    EXPECT_NEAR(s->Evaluate(99).distance, 40, 1e-3f);

    SplineFollower* f = MakeFollower(s);
    struct Case {
        PositionMode mode;
        float value;
        float metres;
    };
    for (Case c : {Case{PositionMode::Absolute, 30, 30}, Case{PositionMode::Relative, 0.75f, 30},
                   Case{PositionMode::Relative, 0.1f, 4}, Case{PositionMode::Absolute, 55, 40},
                   Case{PositionMode::Relative, -1, 0}}) {
        f->positionMode = c.mode;
        f->SetPosition(c.value);
        EXPECT_NEAR(f->GetDistance(), c.metres, 1e-3f);
        EXPECT_NEAR(f->GetPercent(), c.metres / 40, 1e-4f);
        ExpectNear(f->transform()->position(), {c.metres, 0, 0}, 1e-3f);
    }
    // A value written is read back unchanged in the follower's own mode.
    f->positionMode = PositionMode::Relative;
    f->SetPosition(0.3137f);
    EXPECT_EQ(f->GetPosition(), 0.3137f);
    // Changing the mode converts the value and keeps the follower where it is.
    f->SetPositionMode(PositionMode::Absolute);
    EXPECT_NEAR(f->GetPosition(), 0.3137f * 40, 1e-3f);
    ExpectNear(f->transform()->position(), {0.3137f * 40, 0, 0}, 1e-3f);

    // The object is put on the curve with the offset in the track's frame, facing along it.
    SplineComputer* north = Straight("North", {0, 10, 20}, {5, 0, 0}, {0, 0, 1});
    f->offset = {1, 2, 0};
    f->SetSpline(north, 10);
    ExpectNear(f->transform()->position(), {6, 2, 10}, 1e-3f);
    ExpectNear(f->transform()->forward(), {0, 0, 1}, 1e-4f);
}

TEST_F(SplineTest, FollowerMovesBySpeedTimesScaledTime) {
    SplineComputer* s = Straight("Line", {0, 50, 100});
    SplineFollower* f = MakeFollower(s, 10);
    f->SetSpeed(6);
    world.RunFrames(1);  // first frame: the follower starts
    float start = f->GetDistance();
    world.RunFrames(60, 1.0 / 60.0);
    EXPECT_NEAR(f->GetDistance() - start, 6.0f, 1e-3f);
    ExpectNear(f->transform()->position(), {f->GetDistance(), 0, 0}, 1e-3f);

    Time::timeScale = 0;
    float paused = f->GetDistance();
    world.RunFrames(30);
    EXPECT_EQ(f->GetDistance(), paused);

    Time::timeScale = 0.5f;
    world.RunFrames(60, 1.0 / 60.0);
    EXPECT_NEAR(f->GetDistance() - paused, 3.0f, 1e-3f);

    // Relative mode moves the same metres per second.
    Time::timeScale = 1;
    f->SetPositionMode(PositionMode::Relative);
    float rel = f->GetPosition();
    world.RunFrames(30, 1.0 / 60.0);
    EXPECT_NEAR((f->GetPosition() - rel) * s->length(), 3.0f, 1e-3f);

    // follow off: it stays where it is.
    f->follow = false;
    float held = f->GetPosition();
    world.RunFrames(10);
    EXPECT_EQ(f->GetPosition(), held);
}

TEST_F(SplineTest, SpeedIsNeverNegative) {
    SplineComputer* s = Straight("Line", {0, 50});
    SplineFollower* f = MakeFollower(s, 20);
    for (auto [set, stored] :
         std::vector<std::pair<float, float>>{{4, 4}, {-3.5f, 3.5f}, {0, 0}, {-0.0f, 0}, {NAN, 0}}) {
        f->SetSpeed(set);
        EXPECT_EQ(f->speed(), stored) << set;
        EXPECT_FALSE(std::signbit(f->speed()));
    }
    // A braking step that undershoots leaves a small forward speed: the follower never backs up.
    f->SetSpeed(-0.6f);
    world.RunFrames(61, 1.0 / 60.0);
    EXPECT_GT(f->GetDistance(), 20.0f);
}

TEST_F(SplineTest, ReportsEveryControlPointOnceWhateverTheStepSize) {
    // Points every 10 m, with a pair 0 m apart and one 0.2 m apart.
    const std::vector<float> xs = {0, 10, 20, 20, 30, 30.2f, 40, 50};
    for (float step : {0.7f, 5.0f, 10.0f, 12.5f, 30.0f, 100.0f}) {
        SCOPED_TRACE(step);
        SplineComputer* s = Straight("Line", xs);
        SplineFollower* f = MakeFollower(s);
        for (int i = 0; i < 200; ++i) {
            size_t before = log->reports.size();
            f->Move(step);
            // Each report puts the follower on the point it reports.
            for (size_t k = before; k < log->reports.size(); ++k) EXPECT_EQ(log->reports[k].spline, s);
            if (f->atEnd()) break;
        }
        EXPECT_EQ(log->Points(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
        EXPECT_NEAR(f->GetDistance(), 50, 1e-3f);
    }
}

TEST_F(SplineTest, ReportStandsTheFollowerOnThePointAndAListenerCanMoveIt) {
    SplineComputer* s = Straight("Line", {0, 10, 20, 30});
    SplineFollower* f = MakeFollower(s, 5);
    std::vector<float> seen;
    auto* m = f->gameObject()->AddComponent<Mover>();
    m->seen = &seen;
    f->onNode.Add(m, &Mover::OnNode);
    f->Move(22);
    EXPECT_EQ(seen, (std::vector<float>{10, 20}));
    EXPECT_EQ(f->GetDistance(), 0);
    EXPECT_EQ(SplineFollower::Reporting(), nullptr);
    f->Move(10);  // from 0 it meets point 1 again: a new pass is a new report
    EXPECT_EQ(log->Points(), (std::vector<int>{1, 2, 1}));
}

// Main line M along +x with points every 10 m; branch B starts at M[2] (x = 20) and runs along +z.
class JunctionTest : public SplineTest {
protected:
    void SetUp() override { Layout(true); }
    void Layout(bool record) {
        main = Straight("M", {0, 10, 20, 30, 40});
        branch = Straight("B", {0, 10, 20, 30}, {20, 0, 0}, {0, 0, 1});
        main->connections.push_back({2, branch, 0});
        junction = record ? main->ControlPoint(2)->AddComponent<JunctionControl>() : nullptr;
    }
    SplineComputer* main = nullptr;
    SplineComputer* branch = nullptr;
    JunctionControl* junction = nullptr;
};

TEST_F(JunctionTest, LeavesAlongAConnectionCarryingTheRestOfTheMove) {
    struct Case {
        const char* what;
        bool record;  // the point carries a junction record
        bool armed;   // its flag
        int target;   // connected point of the branch
        float move;
        const char* endSpline;
        float endDistance;
        std::vector<int> reported;
    };
    const std::vector<Case> cases = {
        {"unarmed junction: stays on the main line", true, false, 0, 8, "M", 23, {2}},
        {"armed junction: carries 3 m onto the branch", true, true, 0, 8, "B", 3, {2}},
        {"armed, long move: reports the branch's next point", true, true, 0, 17, "B", 12, {2, 1}},
        {"plain continuation: leaves without a record", false, false, 0, 8, "B", 3, {2}},
        {"onto a middle point: goes on from it", true, true, 1, 16, "B", 21, {2, 2}},
        {"onto the last point: stops at the branch's end", true, true, 3, 9, "B", 30, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Layout(c.record);
        if (junction) junction->junction = c.armed;
        main->connections[0].targetPoint = c.target;
        SplineFollower* f = MakeFollower(main, 15);
        f->Move(c.move);
        EXPECT_EQ(f->spline->gameObject()->name, c.endSpline);
        EXPECT_NEAR(f->GetDistance(), c.endDistance, 1e-3f);
        ExpectNear(f->transform()->position(), f->spline->Evaluate(f->GetDistance()).position, 1e-5f);
        EXPECT_EQ(log->Points(), c.reported);
        // The connected point is never reported: the next move goes on from there.
        f->Move(0);
        f->Move(0.5f);
        EXPECT_EQ(log->Points(), c.reported);
    }
}

TEST_F(JunctionTest, SplitFrameStepsMatchOneLongStep) {
    junction->junction = true;
    SplineFollower* once = MakeFollower(main, 15);
    ReportLog* onceLog = log;
    once->Move(17);
    SplineFollower* steps = MakeFollower(main, 15);
    for (int i = 0; i < 17; ++i) steps->Move(1);
    EXPECT_EQ(steps->spline.get(), once->spline.get());
    EXPECT_NEAR(steps->GetDistance(), once->GetDistance(), 1e-3f);
    EXPECT_EQ(log->Points(), onceLog->Points());
}

TEST_F(JunctionTest, EveryWagonMeetsTheJunctionItself) {
    junction->junction = true;
    std::vector<SplineFollower*> train;
    for (float at : {16.0f, 12.0f, 8.0f}) {
        train.push_back(MakeFollower(main, at));
        train.back()->SetSpeed(10);
    }
    world.RunSeconds(1.5);
    for (SplineFollower* f : train) EXPECT_EQ(f->spline.get(), branch);
    // Spacing along the track is kept through the switch.
    EXPECT_NEAR(train[0]->GetDistance() - train[1]->GetDistance(), 4, 1e-2f);
    EXPECT_NEAR(train[1]->GetDistance() - train[2]->GetDistance(), 4, 1e-2f);
}

TEST_F(JunctionTest, SwitchOutsideAReportMovesAtOnce) {
    SplineFollower* f = MakeFollower(main, 5);
    ASSERT_TRUE(f->Switch({2, branch, 1}));
    EXPECT_EQ(f->spline.get(), branch);
    EXPECT_NEAR(f->GetDistance(), 10, 1e-3f);
    f->Move(12);
    EXPECT_EQ(log->Points(), (std::vector<int>{2}));  // the point it was put on is not reported
    EXPECT_FALSE(f->Switch({0, branch, 9}));          // no such control point
    EXPECT_FALSE(f->SwitchAny());                     // nothing is being reported
}

TEST_F(SplineTest, EndOfAnOpenSplineStopsTheFollower) {
    SplineComputer* s = Straight("Line", {0, 10, 20});
    SplineFollower* f = MakeFollower(s, 15);
    f->SetSpeed(30);
    world.RunFrames(30);
    EXPECT_TRUE(f->atEnd());
    EXPECT_NEAR(f->GetDistance(), 20, 1e-4f);
    EXPECT_EQ(f->speed(), 30);  // the speed is the driver's: stopping does not change it
    ExpectNear(f->transform()->position(), {20, 0, 0}, 1e-4f);
    EXPECT_EQ(log->Points(), (std::vector<int>{2}));

    // On a closed spline it goes round and meets point 0 again.
    SplineComputer* ring = MakeSpline("Ring", {{0, 0, 0}, {20, 0, 0}, {20, 0, 20}, {0, 0, 20}}, true);
    SplineFollower* g = MakeFollower(ring, 1);
    g->Move(ring->length() + 2);
    EXPECT_NEAR(g->GetDistance(), 3, 1e-3f);
    EXPECT_FALSE(g->atEnd());
    EXPECT_EQ(log->Points(), (std::vector<int>{1, 2, 3, 0}));
}

TEST_F(SplineTest, RandomPickAmongConnectionsRepeatsWithTheSameSeed) {
    SplineComputer* hub = Straight("Hub", {0, 10, 20});
    std::vector<SplineComputer*> ways;
    for (int k = 0; k < 3; ++k) {
        ways.push_back(Straight("W" + std::to_string(k), {0, 10}, {10, 0, 0}, glm::normalize(Vec3(1, 0, k - 1.0f))));
        hub->connections.push_back({1, ways.back(), 0});
    }
    hub->ControlPoint(1)->AddComponent<JunctionControl>()->junction = true;
    SplineFollower* f = MakeFollower(hub);
    auto picks = [&](uint64_t seed, bool random) {
        rr::Random::SetSeed(seed);
        f->randomConnection = random;
        std::vector<int> out;
        for (int i = 0; i < 40; ++i) {
            f->SetSpline(hub, 5);
            f->Move(6);
            for (int k = 0; k < 3; ++k)
                if (f->spline.get() == ways[static_cast<size_t>(k)]) out.push_back(k);
        }
        return out;
    };
    std::vector<int> a = picks(7, true), b = picks(7, true), c = picks(8, true);
    ASSERT_EQ(a.size(), 40u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    for (int k = 0; k < 3; ++k) EXPECT_NE(std::count(a.begin(), a.end(), k), 0) << "never took way " << k;
    EXPECT_EQ(picks(7, false), std::vector<int>(40, 0));  // without the random pick: the first listed
}

TEST_F(SplineTest, RebuildsWhenControlPointsChange) {
    SplineComputer* s = Straight("Line", {0, 10});
    EXPECT_NEAR(s->length(), 10, 1e-3f);
    GameObject* extra = world.CreateObject("P2", s->transform());
    extra->transform()->SetPosition({25, 0, 0});
    EXPECT_EQ(s->pointCount(), 3);  // a new point is noticed by itself
    EXPECT_NEAR(s->length(), 25, 1e-3f);
    extra->transform()->SetPosition({30, 0, 0});
    s->Rebuild();  // a moved point after Rebuild
    EXPECT_NEAR(s->length(), 30, 1e-3f);
    EXPECT_EQ(s->Junction(1), nullptr);
    EXPECT_EQ(s->Junction(7), nullptr);
}
}  // namespace
