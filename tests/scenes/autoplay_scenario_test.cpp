// The autoplay driver on the kinds of level that ask most of a driver, each built for the case in a
// scratch copy of the assets folder from the shipped prefabs: a station just past a junction on a
// curving branch, a long curving run-in, parking zones a few metres long (5 s inside a zone of Z m
// needs a speed under Z/5 m/s, so only a train braked to a near stop fills the gauge), and a
// junction whose sign comes up while the panel still shows the one before. The driver must win at
// the first go, with the sensor standing inside the zone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "session.h"

namespace {
using namespace scenetest;

const char* const kLevel = "Railway Track1";

// A control point; `junction` gives it a junction record.
json Point(int i, float x, float z, bool junction = false) {
    json p = {{"name", "P" + std::to_string(i)}, {"transform", {{"position", {x, 0, z}}}}};
    if (junction) p["components"] = json::array({{{"type", "JunctionControl"}}});
    return p;
}

// A spline through (x, z) points, the listed ones carrying junction records, with connections
// {point, spline, target}.
json Line(const std::string& name, const std::vector<std::pair<float, float>>& points, std::vector<int> junctions,
          json connections = json::array()) {
    json children = json::array();
    for (size_t i = 0; i < points.size(); ++i) {
        bool j = std::find(junctions.begin(), junctions.end(), static_cast<int>(i)) != junctions.end();
        children.push_back(Point(static_cast<int>(i), points[i].first, points[i].second, j));
    }
    json c = {{"type", "SplineComputer"}};
    if (!connections.empty()) c["connections"] = connections;
    return {{"name", name}, {"components", json::array({c})}, {"children", children}};
}

// A connection from `point` onto the start of `spline`.
json Connection(int point, const std::string& spline) { return {{"point", point}, {"spline", "/Track/" + spline}}; }

json At(const std::string& spline, double distance) { return {{"spline", "/Track/" + spline}, {"distance", distance}}; }

// A junction: its sign on `spline` at `sign` showing `shows`, and the two turn triggers after it,
// each arming its point of `spline` and the start of its branch.
json Junction(const std::string& name, const std::string& spline, double sign, const std::string& shows,
              double triggers, int leftPoint, const std::string& left, int rightPoint, const std::string& right) {
    json indicator = {{"type", "Indicator"},
                      {"indicator", "/Canvas/Junction"},
                      {"right_", "/Canvas/Junction/RightSign/Arrow"},
                      {"left_", "/Canvas/Junction/LeftSign/Arrow"},
                      {shows == "left" ? "turn_L" : "turn_R", true},
                      {"turntype", shows == "left" ? "Turn left" : "Turn right"},
                      {"coins_", "/Canvas/Hint"},
                      {"t", "/Canvas/Junction/Caption"}};
    auto trigger = [&](const char* turn, double at, int point, const std::string& branch) {
        json t = {
            {"type", "turn_spline"}, {"spline1", "/Track/" + spline}, {"spline2", "/Track/" + branch}, {"s1", point}};
        if (turn != std::string("right")) t["turnType"] = turn;  // right is the zero value
        return json{{"prefab", "TurnTrigger"},
                    {"name", std::string("Turn") + (turn == std::string("left") ? "Left" : "Right")},
                    {"at", At(spline, at)},
                    {"components", json::array({t})}};
    };
    return {{"name", name},
            {"children",
             {{{"prefab", "JunctionSign"},
               {"name", "Sign"},
               {"at", At(spline, sign)},
               {"components", json::array({indicator})}},
              trigger("left", triggers, leftPoint, left),
              trigger("right", triggers + 8, rightPoint, right)}}};
}

json BufferStop(const std::string& name, const std::string& spline, double distance) {
    return {{"prefab", "BufferStop"}, {"name", name}, {"at", At(spline, distance)}};
}

// A station whose parking zone (its front half as shipped) is `zone` metres long, centred where
// the shipped one is.
json Station(const std::string& spline, double distance, double zone) {
    json station = {{"prefab", "Station"}, {"at", At(spline, distance)}};
    // Scene data never repeats what the prefab gives: the shipped 40 m zone needs no override.
    if (zone != 40)
        station["override"] = {{{"path", "./Zone"}, {"fields", {{"BoxCollider", {{"size", {6, 5, zone}}}}}}}};
    return station;
}

// A level scene: the track's lines and what stands on them, the roster's siding leading onto Main,
// and the level HUD.
json Level(json track) {
    json roster = {
        {"prefab", "Roster"},
        {"override",
         {{{"path", "./Siding"},
           {"fields", {{"SplineComputer", {{"connections", {{{"point", 2}, {"spline", "/Track/Main"}}}}}}}}}}}};
    json hud = {
        {"prefab", "Hud"},
        {"fields",
         {{"TrainInputController", {{"trainselection", "/Trains"}}},
          {"GameHudController", {{"direction_light", "/Sun"}}}}},
        {"override",
         {{{"path", "./LevelFailed/Offer/Revive"},
           {"fields",
            {{"Button",
              {{"onClick", {{{"target", "/Trains"}, {"component", "Trainselection"}, {"call", "review_"}}}}}}}}}}}};
    return {
        {"name", kLevel},
        {"objects",
         {{{"name", "Sun"}, {"transform", {{"rotation", {50, -30, 0}}}}, {"components", {{{"type", "Light"}}}}},
          // The level's checks tell track furniture from scenery by the track layer above it.
          {{"name", "Track"},
           {"components",
            {{{"type", "TrackLayer"}, {"ballast", "mat:ballast"}, {"sleepers", "mat:sleeper"}, {"rails", "mat:rail"}}}},
           {"children", track}},
          roster,
          hud}}};
}

// Main runs on to a buffer stop past a junction at its points 1 (left) and 2 (right).
json Main(double length, float leftAt, float rightAt) {
    return Line("Main", {{0, 80}, {0, leftAt}, {0, rightAt}, {0, 80 + static_cast<float>(length)}}, {1, 2},
                {Connection(1, "L1"), Connection(2, "R1")});
}

struct Layout {
    const char* name;
    json track;
    double zone;  // the parking zone's length, metres
};
// How a case reads in the test log.
void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

std::vector<Layout> Layouts() {
    // A short dead-end branch leaving Main to the left at z = 400.
    const json deadLeft = Line("L1", {{0, 400}, {-3, 440}, {-15, 490}, {-38, 540}, {-62, 580}}, {0});
    // Two junctions in a row, the second's sign 30 m past the first's (the panel is still up) just
    // after the first junction's points, on L1; `second` is the way the second leads on.
    auto chain = [](const std::string& second) {
        const bool left = second == "left";
        return json::array(
            {Main(520, 380, 395),
             Line("L1",
                  {{0, 380},
                   {-3, 420},
                   {-15, 470},
                   {-32, 520},
                   {-40, 565},
                   {-40, 615},
                   {-40, 860},
                   {-40, 875},
                   {-40, 1080}},
                  {0, 6, 7}, {Connection(6, "L2"), Connection(7, "R2")}),
             Line("R1", {{0, 395}, {3, 435}, {15, 485}, {38, 535}, {62, 575}}, {0}),
             Line("L2", {{-40, 860}, {-43, 900}, {-55, 950}, {-78, 1000}, {-102, 1040}}, {0}),
             Line("R2", {{-40, 875}, {-37, 915}, {-25, 965}, {-8, 1015}, {0, 1060}, {0, 1110}, {0, 1400}}, {0}),
             Junction("Junction1", "Main", 270, "left", 284, 1, "L1", 2, "R1"),
             Junction("Junction2", "L1", 2, second, 445, 6, "L2", 7, "R2"), BufferStop("MainEnd", "Main", 519),
             BufferStop("R1End", "R1", 192), BufferStop("L1End", "L1", 700),
             BufferStop(left ? "R2End" : "L2End", left ? "R2" : "L2", left ? 500 : 192),
             Station(left ? "L2" : "R2", left ? 60 : 400, 40)});
    };
    return {
        {"AFiveMetreZoneOnTheCurveJustPastTheJunction",
         json::array({Main(560, 400, 415), deadLeft,
                      Line("R1", {{0, 415}, {3, 455}, {15, 505}, {32, 555}, {40, 600}, {40, 650}, {40, 900}}, {0}),
                      Junction("Junction1", "Main", 200, "right", 280, 1, "L1", 2, "R1"),
                      BufferStop("MainEnd", "Main", 559), BufferStop("L1End", "L1", 192),
                      BufferStop("R1End", "R1", 470), Station("R1", 110, 5)}),
         5},
        {"AFourMetreZoneAtTheEndOfALongCurvingRunIn",
         json::array(
             {Main(560, 400, 415), deadLeft,
              Line("R1", {{0, 415}, {3, 455}, {15, 505}, {32, 555}, {40, 600}, {40, 650}, {200, 850}, {420, 900}}, {0}),
              Junction("Junction1", "Main", 200, "right", 280, 1, "L1", 2, "R1"), BufferStop("MainEnd", "Main", 559),
              BufferStop("L1End", "L1", 192), BufferStop("R1End", "R1", 700), Station("R1", 600, 4)}),
         4},
        {"TheNextSignWhileThePanelIsUpTheSameWay", chain("left"), 40},
        {"TheNextSignWhileThePanelIsUpTheOtherWay", chain("right"), 40},
    };
}

class AutoplayLayoutTest : public AppTest, public ::testing::WithParamInterface<Layout> {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The shipped assets with this case's level as the only one of the build list.
        assets = dir / "assets";
        fs::copy(rr_assets(), assets, fs::copy_options::recursive);
        WriteFile(assets / "scenes" / (std::string(kLevel) + ".json"), Level(GetParam().track).dump(1));
        WriteFile(assets / "build.json", json{{"scenes", {"Startup", "Menu", kLevel}}}.dump());
        const char* was = std::getenv("RAILRUN_ASSETS");
        before = was ? was : "";
        setenv("RAILRUN_ASSETS", assets.c_str(), 1);
    }
    void TearDown() override {
        setenv("RAILRUN_ASSETS", before.c_str(), 1);
        AppTest::TearDown();
    }
    static fs::path rr_assets() {
        const char* e = std::getenv("RAILRUN_ASSETS");
        return e && *e ? fs::path(e) : fs::path(RR_SOURCE_DIR) / "assets";
    }

    fs::path assets;
    std::string before;
};

TEST_P(AutoplayLayoutTest, TheAutoplayStopsInTheZoneAndWinsAtTheFirstGo) {
    const Layout& layout = GetParam();
    Result check = RunBinary({"--check"}, dir);
    ASSERT_EQ(check.status, 0) << "the case's level does not load: " << check.out << check.err;
    Result r = RunBinary(
        Headless({"--scene", kLevel, "--autoplay", "--seconds", "200", "--dump", (dir / "end.json").string()}), dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(std::string("autoplay: won ") + kLevel), std::string::npos) << r.out;
    json end = Dump("end.json");
    EXPECT_EQ(EventNamesOf(end), (std::vector<std::string>{"loaded", "win"})) << "no dead end, no revive";
    json sensor = ObjectAt(end, "/Trains/Train0/Locomotive/Sensor"), zone = ObjectAt(end, "/Track/Station/Zone");
    ASSERT_FALSE(sensor.is_null() || zone.is_null());
    const double dx = sensor["position"][0].get<double>() - zone["position"][0].get<double>();
    const double dz = sensor["position"][2].get<double>() - zone["position"][2].get<double>();
    EXPECT_LT(std::hypot(dx, dz), layout.zone / 2) << "the sensor stands off the zone's middle";
}

INSTANTIATE_TEST_SUITE_P(Layouts, AutoplayLayoutTest, ::testing::ValuesIn(Layouts()),
                         [](const ::testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });
}  // namespace
