// Junction switching: the turn buttons and the carried choice, junction triggers arming control
// points, and followers applying the junction rule on a small junction. Broken trigger and rule
// data is refused at load (track_load_checks_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/reflect/reflect.h"
#include "engine/scene/path_resolver.h"
#include "engine/scene/scene_loader.h"
#include "game/junction/junction_rule.h"
#include "game/junction/turn_spline.h"
#include "platform/splines/junction_control.h"
#include "platform/splines/spline_computer.h"
#include "platform/splines/spline_follower.h"
#include "track_fixture.h"

namespace {
using Buttons = SwitchControllButtonHandler;
using tracktest::kAway;

// Builds small junctions by hand: splines whose control points are child objects, triggers that
// name one point on each of two splines, and turn buttons. Firing is read back from the junction
// flags of the points.
class JunctionTest : public tracktest::TrackTest {
protected:
    /// A straight spline along +x at height `z`, every control point carrying a junction record
    /// except those listed in `bare`.
    SplineComputer* Line(const std::string& name, float z, int points, const std::vector<int>& bare = {}) {
        GameObject* go = GameObject::Create(name);
        auto* s = go->AddComponent<SplineComputer>();
        for (int i = 0; i < points; ++i) {
            GameObject* p = GameObject::Create(name + std::to_string(i), go->transform());
            // Point i lies at x = 10 * i, so a line of 4 points runs from 0 to 30.
            p->transform()->SetPosition(Vec3(10.0f * i, 0, z));
            if (std::find(bare.begin(), bare.end(), i) == bare.end()) p->AddComponent<JunctionControl>();
        }
        return s;
    }
    // A point without a junction record gives null and counts as not armed.
    static bool Flag(SplineComputer* s, int i) { return s->Junction(i) && s->Junction(i)->junction; }
    /// Armed control points of a spline, by index.
    static std::vector<int> Armed(SplineComputer* s) {
        std::vector<int> out;
        // Goes through the points in ascending order, so the result can be compared directly with
        // a literal such as {2}.
        for (int i = 0; i < s->pointCount(); ++i)
            if (Flag(s, i)) out.push_back(i);
        return out;
    }
    turn_spline* Trigger(const std::string& name, const Vec3& pos, SplineComputer* a, int s1, SplineComputer* b, int s2,
                         Turn turn) {
        // The volume has the default size 4. Point s1 of a and point s2 of b are the two that get
        // armed when the trigger fires.
        auto* t = Volume(name, pos)->AddComponent<turn_spline>();
        t->spline1 = a;
        t->s1 = s1;
        t->spline2 = b;
        t->s2 = s2;
        t->turnType = turn;
        return t;
    }
    SwitchControllButtonHandler* Button(const std::string& name, Turn t) {
        auto* b = GameObject::Create(name)->AddComponent<SwitchControllButtonHandler>();
        b->t = t;
        return b;
    }
};

// ---------------------------------------------------------------- turn buttons

TEST_F(JunctionTest, TurnButtonsOnlyCountWhileTheChoiceIsOpen) {
    // Open stands for passing an indicator. It sets canSwitch and leaves the choice as it is.
    enum Step { PressLeft, PressRight, Open };
    struct Case {
        const char* what;
        bool openFromLastLevel;  // canSwitch as the previous scene left it
        std::vector<Step> steps;
        Turn choice;
    };
    const std::vector<Case> cases = {
        {"first level: a press before any indicator does nothing", false, {PressLeft}, Turn::none},
        {"a choice left open by the last level works at once", true, {PressLeft}, Turn::left},
        {"the last accepted press wins", true, {PressLeft, PressRight, PressLeft, PressRight}, Turn::right},
        {"presses before the indicator are dropped, later ones count",
         false,
         {PressLeft, Open, PressRight},
         Turn::right},
        {"pressing the same button again keeps the choice", false, {Open, PressLeft, PressLeft}, Turn::left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new level scene: the carried globals are as the last one left them.
        Buttons::canSwitch = c.openFromLastLevel;
        // A stale left choice is planted on purpose, so that the reset to none at level start can
        // be seen.
        Buttons::turnType = Turn::left;
        GameObject* hud = GameObject::Create("Hud");
        auto* left = Button("Left", Turn::left);
        auto* right = Button("Right", Turn::right);
        // Under one parent, both buttons disappear with the single DestroyImmediate at the end of
        // the case.
        left->transform()->SetParent(hud->transform());
        right->transform()->SetParent(hud->transform());
        EXPECT_EQ(Buttons::turnType, Turn::left) << "nothing changes before the buttons start";
        // The buttons start in this frame, and that is where the old choice is dropped. Presses
        // must come after it, or the reset would wipe them out.
        Steps();
        EXPECT_EQ(Buttons::turnType, Turn::none) << "each level begins without a choice";
        EXPECT_EQ(Buttons::canSwitch, c.openFromLastLevel) << "nothing resets canSwitch at level start";
        for (Step s : c.steps) {
            if (s == Open) Buttons::canSwitch = true;  // what an indicator volume does
            // Presses arrive as the scene's button bindings make them: the operation by name.
            if (s == PressLeft) {
                // True here means the call by name went through, not that the choice was accepted:
                // the first case expects true even though the press has no effect.
                EXPECT_TRUE(rr::CallMethod(left, "OnButtonPress"));
            } else if (s == PressRight) {
                EXPECT_TRUE(rr::CallMethod(right, "OnButtonPress"));
            }
        }
        // For the steps PressLeft, Open, PressRight the first press meets a closed choice and
        // leaves none, then the second is accepted and gives right.
        EXPECT_EQ(Buttons::turnType, c.choice);
        world.DestroyImmediate(hud);
    }
}

// The button's t is not set, so this pins its default. The choice is none after the step, which
// means right can only come from the press.
TEST_F(JunctionTest, AButtonLeftUnsetSelectsRight) {
    auto* b = GameObject::Create("Turn")->AddComponent<SwitchControllButtonHandler>();
    Buttons::canSwitch = true;
    Steps();
    b->OnButtonPress();
    EXPECT_EQ(Buttons::turnType, Turn::right);
}

TEST_F(JunctionTest, SceneDataNamesTurnsAndTheChoiceIsACarriedGlobal) {
    std::vector<std::string> errors;
    // Only A3 and B1 carry junction records, the two points the trigger names with s1 3 and s2 1.
    // The button called Right leaves out t in order to show the default in scene data.
    ASSERT_TRUE(rr::LoadSceneJson(R"({"objects": [
        {"name": "Left", "components": [{"type": "SwitchControllButtonHandler", "t": "left"}]},
        {"name": "Ahead", "components": [{"type": "SwitchControllButtonHandler", "t": "none"}]},
        {"name": "Right", "components": [{"type": "SwitchControllButtonHandler"}]},
        {"name": "A", "components": [{"type": "SplineComputer"}], "children": [
            {"name": "A0"}, {"name": "A1"}, {"name": "A2"}, {"name": "A3", "components": [{"type": "JunctionControl"}]}]},
        {"name": "B", "components": [{"type": "SplineComputer"}], "children": [
            {"name": "B0"}, {"name": "B1", "components": [{"type": "JunctionControl"}]}]},
        {"name": "Volume", "components": [{"type": "turn_spline", "turnType": "none", "spline1": "/A", "s1": 3,
                                           "spline2": "/B", "s2": 1}]}]})"_json,
                                  "turns.json", errors))
        << errors[0];
    std::string err;
    // Looks a button up by its absolute path and uses the result at once, so the path must exist
    // in the scene just loaded.
    auto button = [&](const char* path) {
        return rr::ResolvePath(path, nullptr, nullptr, err)->GetComponent<SwitchControllButtonHandler>();
    };
    EXPECT_EQ(button("/Left")->t, Turn::left);
    EXPECT_EQ(button("/Ahead")->t, Turn::none);
    EXPECT_EQ(button("/Right")->t, Turn::right);
    auto* trigger = rr::ResolvePath("/Volume", nullptr, nullptr, err)->GetComponent<turn_spline>();
    EXPECT_EQ(trigger->turnType, Turn::none);
    EXPECT_EQ(trigger->s1, 3);
    EXPECT_EQ(trigger->s2, 1);

    // A wrong turn name is refused with the value's place in the file.
    EXPECT_FALSE(rr::LoadSceneJson(
        R"({"objects": [{"name": "Bad", "components": [{"type": "SwitchControllButtonHandler", "t": "up"}]}]})"_json,
        "bad.json", errors));
    // The list must hold something before back() may be called on it. The newest message belongs
    // to the second load, as both loads share this list.
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("/objects/0/components/0/t"), std::string::npos) << errors.back();

    // Both statics are registered (settable from the command line and listed in dumps).
    const rr::StaticInfo* turn = rr::FindStatic("SwitchControllButtonHandler.turnType");
    const rr::StaticInfo* open = rr::FindStatic("SwitchControllButtonHandler.canSwitch");
    // Both pointers are used right below, so a missing registration has to stop the test here.
    ASSERT_TRUE(turn && open);
    ASSERT_TRUE(turn->set("left", err)) << err;
    ASSERT_TRUE(open->set(true, err)) << err;
    EXPECT_EQ(Buttons::turnType, Turn::left);
    EXPECT_TRUE(Buttons::canSwitch);
    // The value is read back as the turn's name, the same form that set accepts, and not as a
    // number.
    EXPECT_EQ(turn->get(), "left");
}

// ---------------------------------------------------------------- junction triggers

TEST_F(JunctionTest, ATriggerFiresOnlyForThePendingChoice) {
    // A trigger fires exactly when its own turn equals the pending one, and none matching none
    // counts as well. The open flag and the collider's tag vary between the cases to show that
    // they do not decide.
    struct Case {
        Turn pending;
        bool open;
        Turn trigger;
        const char* tag;  // any collider counts
        bool fires;
    };
    const std::vector<Case> cases = {
        {Turn::left, true, Turn::left, "junction", true},   {Turn::right, true, Turn::right, "Untagged", true},
        {Turn::left, false, Turn::left, "Player", true},  // arming does not need the choice open
        {Turn::left, true, Turn::right, "junction", false}, {Turn::right, true, Turn::left, "junction", false},
        {Turn::none, true, Turn::left, "junction", false},  {Turn::none, false, Turn::right, "junction", false},
        {Turn::none, true, Turn::none, "coins", true},  // the junction's default branch
        {Turn::left, true, Turn::none, "junction", false},
    };
    // Indexed by the numeric value of Turn, so the order has to stay the same as in the enum:
    // right is 0, left 1, none 2.
    const char* names[] = {"right", "left", "none"};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("pending ") + names[static_cast<int>(c.pending)] + ", trigger " +
                     names[static_cast<int>(c.trigger)] + ", tag " + c.tag);
        // Nothing is destroyed between cases, so each gets its own place: the first trigger is at
        // z = 100, the next at 200. With B at z + 50, the splines and volumes of different cases
        // stay apart.
        const Vec3 at(0, 0, 100.0f * ++n);
        SplineComputer* a = Line("A" + std::to_string(n), at.z, 4);
        SplineComputer* b = Line("B" + std::to_string(n), at.z + 50, 3);
        Trigger("Junction", at, a, 2, b, 0, c.trigger);
        GameObject* body = Body("Sensor", c.tag);
        // The choice is written directly. No button exists in this test, so no start resets it.
        Buttons::turnType = c.pending;
        Buttons::canSwitch = c.open;
        // Lets the body be seen outside first, which makes the following move an entry.
        Steps();
        Put(body, at);
        Steps();
        if (c.fires) {
            // Firing arms both ends of the junction, A[2] on the line being left and B[0] on the
            // one being joined.
            EXPECT_EQ(Armed(a), std::vector<int>{2});
            EXPECT_EQ(Armed(b), std::vector<int>{0});
            EXPECT_EQ(Buttons::turnType, Turn::none) << "the choice is used up";
            // For the none trigger the choice was none already, so the closed flag is the visible
            // sign that firing uses it up.
            EXPECT_FALSE(Buttons::canSwitch);
        } else {
            EXPECT_TRUE(Armed(a).empty());
            EXPECT_TRUE(Armed(b).empty());
            // A trigger that does not match must leave the choice alone, so that a matching one
            // further along can still use it.
            EXPECT_EQ(Buttons::turnType, c.pending) << "the choice stays pending";
            EXPECT_EQ(Buttons::canSwitch, c.open);
        }
        // Staying inside and leaving change nothing more.
        const Turn after = Buttons::turnType;
        // Three steps inside and one outside: only the entry may act, so the choice has to read
        // the same afterwards.
        Steps(3);
        Put(body, kAway);
        Steps();
        EXPECT_EQ(Buttons::turnType, after);
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(JunctionTest, ALeftChoiceSkipsARightTriggerAndFiresAtTheNextLeftOne) {
    SplineComputer* m = Line("M", 0, 6);
    SplineComputer* r = Line("R", 50, 3);
    SplineComputer* l = Line("L", -50, 3);
    // Both volumes are 4 wide, so they cover x from -2 to 2 and from 18 to 22. The sensor, with
    // radius 0.5, cannot touch both at once.
    Trigger("First", Vec3(0), m, 1, r, 0, Turn::right);
    Trigger("Second", Vec3(20, 0, 0), m, 3, l, 0, Turn::left);
    GameObject* sensor = Body("Sensor", "junction");
    Buttons::turnType = Turn::left;
    Buttons::canSwitch = true;

    Put(sensor, Vec3(0));
    Steps();
    // The right trigger has been entered with left pending, so neither its points nor the choice
    // may change.
    EXPECT_TRUE(Armed(m).empty());
    EXPECT_EQ(Buttons::turnType, Turn::left);
    EXPECT_TRUE(Buttons::canSwitch);

    Put(sensor, Vec3(20, 0, 0));
    Steps();
    EXPECT_EQ(Armed(m), std::vector<int>{3});
    EXPECT_EQ(Armed(l), std::vector<int>{0});
    // Arming belongs to the trigger that fired, so R, named only by the first one, stays clear.
    EXPECT_TRUE(Armed(r).empty());
    EXPECT_EQ(Buttons::turnType, Turn::none);
}

TEST_F(JunctionTest, SeveralCollidersOfOneTrainMeetingTheSameTrigger) {
    struct Case {
        const char* what;
        Turn trigger;
        Turn pending;
        // The late wagon enters with the choice open but none pending. That matches a none
        // trigger, which fires again, but not a left trigger.
        bool laterEntryFires;  // a wagon entering after the choice was opened again
    };
    const std::vector<Case> cases = {
        {"a turn trigger is used up by the first matching entry", Turn::left, Turn::left, false},
        {"a default trigger fires on every entry while nothing is chosen", Turn::none, Turn::none, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec3 at(0, 0, 100.0f * ++n);
        SplineComputer* a = Line("A" + std::to_string(n), at.z, 4);
        SplineComputer* b = Line("B" + std::to_string(n), at.z + 50, 2);
        Trigger("Junction", at, a, 1, b, 1, c.trigger);
        std::vector<GameObject*> wagons;
        // Only the first wagon has the junction tag. The others show that untagged colliders of
        // the same train take part too.
        for (int i = 0; i < 3; ++i)
            wagons.push_back(Body("Wagon" + std::to_string(i), i == 0 ? "junction" : "Untagged"));
        GameObject* late = Body("Tail", "Untagged");
        Buttons::turnType = c.pending;
        Buttons::canSwitch = true;
        Steps();
        // Three colliders of the train arrive in the same physics step.
        for (GameObject* w : wagons) Put(w, at);
        Steps();
        // With a left trigger the first of the three entries resets the choice to none, and the
        // other two no longer match. A none trigger fires for all three, but arming the same
        // points again changes nothing.
        EXPECT_EQ(Armed(a), std::vector<int>{1});
        EXPECT_EQ(Armed(b), std::vector<int>{1});
        EXPECT_EQ(Buttons::turnType, Turn::none);
        EXPECT_FALSE(Buttons::canSwitch);

        // An indicator further on opens the choice again before the last wagon enters.
        Buttons::canSwitch = true;
        // One metre higher is still inside the box, which reaches 2 m up. The other wagons stay
        // where they are, so this is the only new entry.
        Put(late, at + Vec3(0, 1, 0));
        Steps();
        // The closed flag is the only trace of a second firing, since the points are armed already
        // and the choice is none either way.
        EXPECT_EQ(Buttons::canSwitch, !c.laterEntryFires);
        EXPECT_EQ(Buttons::turnType, Turn::none);
    }
}

// ---------------------------------------------------------------- followers at a junction

// The main line M runs on to a buffer stop at 50 m. The left branch L leaves at M[2] (20 m) and runs
// into F as a plain continuation; the right branch R leaves at M[4] (40 m). Both triggers sit on M
// at 8 m and 12 m. The locomotive carries the sensor; two wagons follow 2 m apart.
const char* kJunctionScene = R"({"objects": [
    {"name": "M", "components": [{"type": "SplineComputer", "connections": [
        {"point": 2, "spline": "/L", "targetPoint": 0}, {"point": 4, "spline": "/R", "targetPoint": 0}]}],
     "children": [
        {"name": "M0"}, {"name": "M1", "transform": {"position": [10, 0, 0]}},
        {"name": "M2", "transform": {"position": [20, 0, 0]}, "components": [{"type": "JunctionControl"}]},
        {"name": "M3", "transform": {"position": [30, 0, 0]}},
        {"name": "M4", "transform": {"position": [40, 0, 0]}, "components": [{"type": "JunctionControl"}]},
        {"name": "M5", "transform": {"position": [50, 0, 0]}}]},
    {"name": "L", "components": [{"type": "SplineComputer", "connections": [{"point": 2, "spline": "/F", "targetPoint": 0}]}],
     "children": [
        {"name": "L0", "transform": {"position": [20, 0, 0]}, "components": [{"type": "JunctionControl"}]},
        {"name": "L1", "transform": {"position": [30, 0, 8]}},
        {"name": "L2", "transform": {"position": [40, 0, 16]}}]},
    {"name": "F", "components": [{"type": "SplineComputer"}],
     "children": [
        {"name": "F0", "transform": {"position": [40, 0, 16]}},
        {"name": "F1", "transform": {"position": [50, 0, 24]}},
        {"name": "F2", "transform": {"position": [60, 0, 32]}},
        {"name": "F3", "transform": {"position": [70, 0, 40]}}]},
    {"name": "R", "components": [{"type": "SplineComputer"}],
     "children": [
        {"name": "R0", "transform": {"position": [40, 0, 0]}, "components": [{"type": "JunctionControl"}]},
        {"name": "R1", "transform": {"position": [50, 0, -8]}},
        {"name": "R2", "transform": {"position": [60, 0, -16]}},
        {"name": "R3", "transform": {"position": [70, 0, -24]}}]},
    {"name": "TurnLeft", "transform": {"position": [8, 0, 0]},
     "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1, 4, 4]},
                    {"type": "turn_spline", "spline1": "/M", "s1": 2, "spline2": "/L", "s2": 0, "turnType": "left"}]},
    {"name": "TurnRight", "transform": {"position": [12, 0, 0]},
     "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1, 4, 4]},
                    {"type": "turn_spline", "spline1": "/M", "s1": 4, "spline2": "/R", "s2": 0}]},
    {"name": "Train", "children": [
        {"name": "Loco", "tag": "junction",
         "components": [{"type": "SplineFollower", "spline": "/M", "position": 4, "speed": 10},
                        {"type": "JunctionRule"}, {"type": "Rigidbody"}, {"type": "SphereCollider", "radius": 0.5}]},
        {"name": "Wagon1", "components": [{"type": "JunctionRule"}, {"type": "SplineFollower", "spline": "/M", "position": 2, "speed": 10}]},
        {"name": "Wagon2", "components": [{"type": "SplineFollower", "spline": "/M", "position": 0, "speed": 10}, {"type": "JunctionRule"}]}]},
    {"name": "Buttons", "children": [
        {"name": "Left", "components": [{"type": "SwitchControllButtonHandler", "t": "left"}]},
        {"name": "Right", "components": [{"type": "SwitchControllButtonHandler", "t": "right"}]}]}
]})";

// Runs followers over the scene above. Build must come first in a test, then a step so that the
// buttons start, and only then an open choice and a press.
class JunctionLayoutTest : public JunctionTest {
protected:
    void Build() {
        std::vector<std::string> errors;
        // A failed assertion leaves only Build, not the test that called it.
        ASSERT_TRUE(rr::LoadSceneJson(rr::json::parse(kJunctionScene), "junction.json", errors)) << errors[0];
        m = Spline("/M");
        l = Spline("/L");
        f = Spline("/F");
        r = Spline("/R");
        // The order is locomotive, first wagon, last wagon, and the tests index train by it. The
        // list is appended to, so a second Build needs it emptied first.
        for (const char* p : {"/Train/Loco", "/Train/Wagon1", "/Train/Wagon2"})
            train.push_back(Find(p)->GetComponent<SplineFollower>());
    }
    // A path that does not resolve is recorded as a failure without ending the test, and null is
    // returned.
    GameObject* Find(const std::string& path) {
        std::string err;
        GameObject* g = rr::ResolvePath(path, nullptr, nullptr, err);
        EXPECT_TRUE(g) << err;
        return g;
    }
    SplineComputer* Spline(const std::string& path) { return Find(path)->GetComponent<SplineComputer>(); }
    // Goes through the method's name, as a scene binding would. The press counts only if canSwitch
    // is true at that moment.
    void Press(const std::string& path) {
        EXPECT_TRUE(rr::CallMethod(Find(path)->GetComponent<SwitchControllButtonHandler>(), "OnButtonPress"));
    }

    SplineComputer *m = nullptr, *l = nullptr, *f = nullptr, *r = nullptr;
    std::vector<SplineFollower*> train;
};

TEST_F(JunctionLayoutTest, EveryWagonTakesTheArmedBranchAndStaysOnTheLineOtherwise) {
    struct Case {
        const char* what;
        const char* press;  // nullptr: no choice
        const char* endSpline;
        std::vector<int> armedM;
    };
    // On the left run the trigger at 8 m uses up the choice, so the one at 12 m finds none and
    // M[4] stays clear. On the right run the first trigger does not match, so M[2] stays clear and
    // the train passes it.
    const std::vector<Case> cases = {
        {"left: through M[2] onto L, then on into F", "/Buttons/Left", "/F", {2}},
        {"right: past M[2], off at M[4] onto R", "/Buttons/Right", "/R", {4}},
        {"no choice: on along M to the buffer stop", nullptr, "/M", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build();
        Steps();                                        // the buttons start: no choice pending
        SwitchControllButtonHandler::canSwitch = true;  // an indicator was passed
        if (c.press) Press(c.press);
        // These repeat the start positions given in the scene and must change together with them.
        const float starts[] = {4, 2, 0};
        // The last wagon starts at 0 and comes to 50.2 m, just enough to reach the end of the 50 m
        // main line too.
        world.RunSeconds(5.0);  // with the first step: 50.2 m of travel at 10 m/s

        EXPECT_EQ(Armed(m), c.armedM);
        SplineComputer* end = Spline(c.endSpline);
        for (size_t i = 0; i < train.size(); ++i) {
            SCOPED_TRACE(train[i]->gameObject()->name);
            // A distance means something only on the expected spline, so a wagon on the wrong one
            // ends the test here.
            ASSERT_EQ(train[i]->spline.get(), end);
            const float travelled = starts[i] + 50.2f;
            float expected = 0;
            // L is two pieces of about 12.81 m, 25.61 m together. The locomotive has travelled to
            // 54.2, so it stands at 54.2 - 20 - 25.61 = 8.59 m on F.
            if (end == f) expected = travelled - 20.0f - l->length();
            // R leaves M at 40 m, so the locomotive stands at 14.2 m on it and the wagons at 12.2
            // and 10.2.
            if (end == r) expected = travelled - 40.0f;
            // M ends at 50 m, so all three stop there: 54.2, 52.2 and 50.2 are all cut to 50.
            if (end == m) expected = std::min(travelled, m->length());
            // The tolerance is a quarter of the 0.2 m covered in one step, so a wagon that loses a
            // whole step at a branch is noticed.
            EXPECT_NEAR(train[i]->GetDistance(), expected, 0.05f);
        }
        // Sorted out: the old scene goes before the next case builds its own.
        for (GameObject* g : std::vector<GameObject*>(world.roots())) world.DestroyImmediate(g);
        // The followers were destroyed with the scene, and the next Build would add its own behind
        // the dead pointers.
        train.clear();
    }
}

TEST_F(JunctionLayoutTest, AnArmedJunctionStaysArmedForLaterTrains) {
    Build();
    Steps();
    SwitchControllButtonHandler::canSwitch = true;
    Press("/Buttons/Left");
    // With the step before it this makes 25.2 m, so even the last wagon is past the branch at 20
    // m.
    world.RunSeconds(2.5);
    ASSERT_EQ(train[2]->spline.get(), l);

    // Much later a second train comes over the same point with nothing chosen: it branches too.
    EXPECT_EQ(SwitchControllButtonHandler::turnType, Turn::none);
    GameObject* late = GameObject::Create("Late");
    auto* follower = late->AddComponent<SplineFollower>();
    // Starts at 15 m, beyond both triggers and short of M[2]. With no collider of its own, it
    // cannot set off a trigger either, so only the flag left by the first train can send it onto
    // L.
    follower->SetSpline(m, 15);
    follower->SetSpeed(10);
    late->AddComponent<JunctionRule>();
    world.RunSeconds(1.0);
    EXPECT_EQ(follower->spline.get(), l);
    // 15 + 10 = 25 m of travel, less the 20 m at which L leaves M, gives 5 m on L.
    EXPECT_NEAR(follower->GetDistance(), 5.0f, 0.05f);
}

TEST_F(JunctionLayoutTest, TheRuleFollowsItsComponentsLife) {
    Build();
    Steps();
    // Wagon1 lists its rule before its follower in the scene and the others the other way round,
    // so the order of components must not matter.
    for (SplineFollower* f : train) EXPECT_EQ(f->onNode.size(), 1u);
    // Switching the rule off and on again listens once, not twice.
    auto* rule = train[0]->GetComponent<JunctionRule>();
    // If switching off did not remove the listener, three rounds would leave four of them.
    for (int i = 0; i < 3; ++i) {
        rule->SetEnabled(false);
        rule->SetEnabled(true);
    }
    EXPECT_EQ(train[0]->onNode.size(), 1u);
    EXPECT_EQ(rule->follower.get(), train[0]) << "an unset follower is the one on the rule's own object";

    // A wagon whose rule is off ignores the armed junction: the rule is what takes the branch.
    SwitchControllButtonHandler::canSwitch = true;
    Press("/Buttons/Left");
    // The rule is switched off before any wagon reaches M[2], so the last one passes the armed
    // point with nobody listening.
    train[2]->GetComponent<JunctionRule>()->SetEnabled(false);
    world.RunSeconds(2.5);
    EXPECT_EQ(train[0]->spline.get(), l);
    EXPECT_EQ(train[1]->spline.get(), l);
    // The last wagon has run 25.2 m, well past the branch at 20 m, so still being on M is not a
    // matter of arriving late.
    EXPECT_EQ(train[2]->spline.get(), m);
}

TEST_F(JunctionLayoutTest, ARuleCanSteerAFollowerElsewhere) {
    Build();
    // A rule on another object, pointed at the follower, steers it like its own.
    GameObject* late = GameObject::Create("Late");
    auto* follower = late->AddComponent<SplineFollower>();
    follower->SetSpline(m, 15);
    follower->SetSpeed(10);
    GameObject* ruleHolder = GameObject::Create("Rules");
    // The holder is inactive while the rule is added, so the follower is in place before the rule
    // is first enabled. There is no follower on the holder itself that an unset field could fall
    // back to.
    ruleHolder->SetActive(false);
    ruleHolder->AddComponent<JunctionRule>()->follower = follower;
    ruleHolder->SetActive(true);
    // Armed by hand, since no choice is pending and no trigger will fire for this follower.
    m->Junction(2)->junction = true;
    // At 10 m/s the follower goes from 15 m to 25 m and crosses M[2] at 20 m on the way.
    world.RunSeconds(1.0);
    EXPECT_EQ(follower->spline.get(), l);
}
}  // namespace
