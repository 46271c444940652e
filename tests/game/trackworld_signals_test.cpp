// Traffic sensors fire their action list once, on the train's sensor object only; signals swap the
// lamp slot to green and leave every other slot and every other signal alone.
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/traffic/signal_green.h"
#include "game/traffic/traffic_sensor.h"
#include "trackworld_fixture.h"

namespace trackworld {
namespace {
// Checks traffic sensors and signals by moving tagged parts into a trigger volume and running one
// physics step at a time. A sensor runs its bound calls on a fitting entry and sets istouched,
// which keeps it silent from then on. The sensor tests bind those calls to a probe and read back
// its record; the signal tests bind the sensor to change_signal_color and compare material slots,
// so the whole path from train to lamp is covered. Loading a scene also makes the probe record a
// call, so the record is cleared before any part moves.
class SignalsTest : public TrackWorldTest {
protected:
    // A sensor at the origin bound to two probe calls, and train parts waiting far away.
    void BuildSensor(bool presetTouched, const std::vector<std::string>& parts) {
        // Binds one call without an argument and one with 7, recorded as "Probe.Hit" and
        // "Probe.Hit:7", so both the order and the passing of the argument can be checked.
        std::string objs = R"({"name": "Sensor", "components": [
              {"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]},
              {"type": "TrafficSensor", "istouched": )" +
                           std::string(presetTouched ? "true" : "false") + R"(, "OnTrigger": [
                  {"target": "/Probe", "component": "TrackworldProbe", "call": "Hit"},
                  {"target": "/Probe", "component": "TrackworldProbe", "call": "HitWith", "arg": 7}]}]},
            {"name": "Probe", "components": [{"type": "TrackworldProbe"}]})";
        // Sensor and Probe are already in the list, so a comma can go before each part, and an
        // empty set of parts still gives valid JSON.
        for (auto& p : parts) objs += ", " + p;
        Load(R"({"objects": [)" + objs + "]}");
        Calls().clear();
    }
};

TEST_F(SignalsTest, SensorFiresOnlyForTheTrainsSensorObjectAndOnlyOnce) {
    struct Case {
        const char* name;
        bool preset;
        std::vector<std::string> parts;                 // built far away
        std::vector<std::vector<std::string>> entries;  // per step: parts moved into the volume
        // Runs of the whole list, not single calls: one run makes two calls.
        int fired;
        bool spent;
    };
    // A train with two sensor colliders on one body, both reaching the volume in the same step.
    const std::string twin = R"({"name": "Twin", "tag": "junction", "transform": {"position": [-50, 0, 0]},
        "components": [{"type": "Rigidbody"}],
        "children": [{"name": "Front", "tag": "junction", "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]},
                     {"name": "Rear", "tag": "junction", "transform": {"position": [0.5, 0, 0]},
                      "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]}]})";
    const std::vector<Case> cases = {
        {"sensor object fires", false, {Part("Sensor1", "junction")}, {{"/Sensor1"}}, 1, true},
        {"preset spent stays silent", true, {Part("Sensor1", "junction")}, {{"/Sensor1"}}, 0, true},
        {"coin collector passes unseen", false, {Part("Collector", "Player")}, {{"/Collector"}}, 0, false},
        {"untagged traffic passes unseen", false, {Part("Car", "Untagged")}, {{"/Car"}}, 0, false},
        {"other tag first, then the train",
         false,
         {Part("Collector", "Player"), Part("Sensor1", "junction")},
         {{"/Collector"}, {"/Sensor1"}},
         1,
         true},
        {"two sensor colliders in one step", false, {twin}, {{"/Twin"}}, 1, true},
        {"two sensor objects one after the other",
         false,
         {Part("Sensor1", "junction"), Part("Sensor2", "junction")},
         {{"/Sensor1"}, {"/Sensor2"}},
         1,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows reuse names such as Sensor1, and loading adds to the world, so the last row's
        // objects must go first or a path could find the wrong one.
        world.UnloadCurrentScene();
        BuildSensor(c.preset, c.parts);
        for (auto& step : c.entries) {
            // Moves the step's parts before physics runs, so that they enter together. Parts from
            // earlier steps are not moved out: the collector is still inside when the sensor
            // object arrives.
            for (auto& p : step) At(p)->transform()->SetPosition(Vec3(0, 0, 0));
            Step();
        }
        // The total also catches a call that the two counts below would not look for.
        EXPECT_EQ(Calls().size(), 2u * static_cast<size_t>(c.fired));
        EXPECT_EQ(CountOf("Probe.Hit"), c.fired);
        EXPECT_EQ(CountOf("Probe.Hit:7"), c.fired);
        // An empty record has no front element, so the order is checked only where something
        // fired.
        if (c.fired) {
            EXPECT_EQ(Calls().front(), "Probe.Hit") << "the list runs in order";
        }
        // A passer-by with the wrong tag must leave the sensor unspent, or the train that follows
        // would get no signal.
        EXPECT_EQ(Comp<TrafficSensor>("/Sensor")->istouched, c.spent);
    }
}

TEST_F(SignalsTest, SensorStaysSpentWhenTheTrainLeavesAndComesBack) {
    BuildSensor(false, {Part("Loco", "junction")});
    MoveAndStep("/Loco", Vec3(0, 0, 0));
    MoveAndStep("/Loco", Vec3(0, 0, 0));  // staying inside
    MoveAndStep("/Loco", Vec3(-50, 0, 0));
    // A second real entry: the sensor object was fully outside for a step, so only istouched can
    // hold the list back.
    MoveAndStep("/Loco", Vec3(0, 0, 0));
    EXPECT_EQ(CountOf("Probe.Hit"), 1);
}

TEST_F(SignalsTest, EmptyListStillSpendsTheSensor) {
    Load(R"({"objects": [
        {"name": "Sensor", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]},
                                          {"type": "TrafficSensor"}]},)" +
         Part("Loco", "junction") + "]}");
    MoveAndStep("/Loco", Vec3(0, 0, 0));
    // This sensor has no OnTrigger data at all, so being spent depends on the entry and not on
    // having something to call.
    EXPECT_TRUE(Comp<TrafficSensor>("/Sensor")->istouched);
}

// ---------------------------------------------------------------- signals

class SignalColorTest : public TrackWorldTest {
protected:
    // The lamp is slot 1 of three on Head and slot 0 of one on Lamp, so a single slot number could
    // not serve both. Mast and Hood sit on either side of the red slot to show up a swap in the
    // wrong place.
    void SetUp() override {
        TrackWorldTest::SetUp();
        // Two signals share the red lamp material; only the first is switched.
        Load(R"({"objects": [
            {"name": "Signal", "components": [{"type": "signal_green", "obj1": "./Head", "obj2": "./Lamp",
                                               "red_": "mat:LampRed", "green_": "mat:LampGreen"}],
             "children": [
                {"name": "Head", "components": [{"type": "MeshRenderer", "materials": ["mat:Mast", "mat:LampRed", "mat:Hood"]}]},
                {"name": "Lamp", "components": [{"type": "MeshRenderer", "materials": ["mat:LampRed"]}]}]},
            {"name": "Other", "components": [{"type": "MeshRenderer", "materials": ["mat:Mast", "mat:LampRed"]}]},
            {"name": "Sensor", "components": [
                {"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]},
                {"type": "TrafficSensor", "OnTrigger": [{"target": "/Signal", "component": "signal_green", "call": "change_signal_color"}]}]},)" +
             Part("Loco", "junction") + "]}");
    }
    static std::vector<std::string> Names(const std::string& path) {
        std::vector<std::string> out;
        // An empty slot gets a placeholder name, so the list keeps its length and order and a
        // cleared slot shows up in the comparison.
        for (auto& m : Comp<MeshRenderer>(path)->materials) out.push_back(m ? m->name : "(none)");
        return out;
    }
};

TEST_F(SignalColorTest, SensorTurnsTheSignalGreenInTheLampSlotsOnly) {
    using Names_ = std::vector<std::string>;
    // Fixes the starting state, so that the green found below must come from the sensor's call.
    EXPECT_EQ(Names("/Signal/Head"), (Names_{"Mast", "LampRed", "Hood"}));
    MoveAndStep("/Loco", Vec3(0, 0, 0));
    EXPECT_EQ(Names("/Signal/Head"), (Names_{"Mast", "LampGreen", "Hood"}));
    EXPECT_EQ(Names("/Signal/Lamp"), (Names_{"LampGreen"}));
    // The lamp slots were swapped, not repainted: the shared red material and its other users stay red.
    EXPECT_EQ(Names("/Other"), (Names_{"Mast", "LampRed"}));
    // Compares the materials themselves, since two names could still lead to one shared object.
    EXPECT_NE(Material::Get("LampRed"), Material::Get("LampGreen"));
}

TEST_F(SignalColorTest, SwitchingAgainChangesNothing) {
    auto* s = Comp<signal_green>("/Signal");
    // Called directly, without the sensor, which would fire only once and so could never switch a
    // second time.
    s->change_signal_color();
    // Copies the list, because a reference would change along with the renderer and make the
    // comparison below pass whatever happened.
    auto head = Comp<MeshRenderer>("/Signal/Head")->materials;
    s->change_signal_color();
    EXPECT_EQ(Comp<MeshRenderer>("/Signal/Head")->materials, head);
    // Still one slot: green takes the place of red and is not added after it.
    EXPECT_EQ(Comp<MeshRenderer>("/Signal/Lamp")->materials.size(), 1u);
    EXPECT_EQ(s->red_, Material::Get("LampRed")) << "the red material is kept, unused";
}
}  // namespace
}  // namespace trackworld
