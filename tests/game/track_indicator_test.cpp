// The junction indicator: only the train's sensor sets it off; the panel, arrows and caption it
// shows; the delayed hide in scaled time; the camera effect restart found through the roster, and
// what happens when the roster is missing. Missing panel objects are refused at load
// (track_load_checks_test.cpp).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/animator.h"
#include "engine/ui/text.h"
#include "game/junction/indicator.h"
#include "roster_fixture.h"
#include "track_fixture.h"

namespace {
/// Counts how often its object is switched on and off.
class EffectProbe : public Behaviour {
public:
    // A restart shows up as one disable followed by one enable. The tests read both counters as
    // differences or rely on disables starting at 0, because enabling at creation may already have
    // been counted.
    int enables = 0;
    int disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

using tracktest::kAway;

// Fixture with one junction indicator volume at the origin, the HUD objects it drives, a roster of
// two trains and a sensor body waiting at kAway. The members point at objects the world holds, so
// they are valid only until ClearWorld and must be filled again by SetUp.
class IndicatorTest : public tracktest::TrackTest {
public:
    // Also called by hand after ClearWorld, so it builds everything from nothing. It appends to
    // effects, which the caller has to empty first.
    void SetUp() override {
        TrackTest::SetUp();

        GameObject* hud = GameObject::Create("Hud");
        panel = GameObject::Create("Junction", hud->transform());
        caption = GameObject::Create("Caption", panel->transform())->AddComponent<Text>();
        // The panel starts hidden, so finding it active later proves that an entry showed it.
        panel->SetActive(false);
        GameObject* rightHolder = GameObject::Create("RightHolder", hud->transform());
        GameObject* leftHolder = GameObject::Create("LeftHolder", hud->transform());
        // The animators sit on the holders and the arrows are their children, so the tests can
        // tell hiding an arrow from stopping its animation.
        rightAnim = rightHolder->AddComponent<Animator>();
        leftAnim = leftHolder->AddComponent<Animator>();
        right = GameObject::Create("Right", rightHolder->transform());
        left = GameObject::Create("Left", leftHolder->transform());
        coins = GameObject::Create("Coins", hud->transform());

        // Two trains; each rig is Rig/Pivot/{Cam, Effect}. Train 1 is the chosen one.
        std::vector<std::vector<GameObject*>> views;
        for (int i = 0; i < 2; ++i) {
            GameObject* rig = GameObject::Create("Rig" + std::to_string(i));
            GameObject* pivot = GameObject::Create("Pivot", rig->transform());
            GameObject::Create("Cam", pivot->transform());
            effects.push_back(GameObject::Create("Effect", pivot->transform())->AddComponent<EffectProbe>());
            // The rig goes first because the effect is looked for under TrainCam[0]; the spare
            // object only fills the second place.
            views.push_back({rig, GameObject::Create("Spare" + std::to_string(i))});
        }
        // With index 1 chosen, a restart of train 0 would betray code that ignores the index and
        // takes the first train.
        Util::TrainIndex = 1;
        roster = rostertest::Roster(views);

        volume = Volume("Indicator", Vec3(0));
        ind = volume->AddComponent<Indicator>();
        ind->indicator = panel;
        ind->right_ = right;
        ind->left_ = left;
        ind->coins_ = coins;
        ind->t = caption;
        ind->turntype = "Turn Left";
        ind->turn_L = true;
        sensor = Body("Sensor", "junction");
        // One step with the sensor still outside, so that moving it in afterwards counts as an
        // entry.
        Steps();
    }
    /// The sensor enters the volume (one physics step) and leaves again in the next.
    void Pass() {
        // The step after each move is what lets physics notice it. Leaving again matters as much
        // as entering: a sensor that stayed inside would give the next Pass no new entry.
        Put(sensor, Vec3(0));
        Steps();
        Put(sensor, kAway);
        Steps();
    }
    // Needs a running clock, since the loop ends only when Time::time reaches t. It can overshoot
    // by up to one frame, about 0.017 s, so the checks keep roughly 0.1 s clear of the moment they
    // test.
    void RunUntil(double t) {
        while (Time::time < t) world.Frame(1.0 / 60.0);
    }
    // Counts switch-offs, so a restart is seen only if the effect was on before it. An entry that
    // finds the effect off adds nothing here.
    int Restarts(int train) const { return effects[static_cast<size_t>(train)]->disables; }

    GameObject *panel = nullptr, *right = nullptr, *left = nullptr, *coins = nullptr, *volume = nullptr,
               *sensor = nullptr;
    Text* caption = nullptr;
    Animator *rightAnim = nullptr, *leftAnim = nullptr;
    Trainselection* roster = nullptr;
    std::vector<EffectProbe*> effects;
    Indicator* ind = nullptr;
};

TEST_F(IndicatorTest, OnlyTheTrainsSensorSetsItOff) {
    // "Junction" differs from the accepted tag only in its capital letter, so the comparison has
    // to respect case.
    for (const char* tag : {"Player", "Untagged", "deadend", "Junction"}) {
        SCOPED_TRACE(tag);
        sensor->tag = tag;
        Pass();
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_TRUE(coins->activeSelf());
        EXPECT_TRUE(right->activeSelf());
        EXPECT_TRUE(left->activeSelf());
        EXPECT_FALSE(SwitchControllButtonHandler::canSwitch);
        EXPECT_EQ(caption->text, "");
        EXPECT_EQ(Restarts(1), 0);
        EXPECT_FALSE(ind->IsInvoking("HideIndicator"));
    }
    // The same sensor with the right tag now sets everything off, which shows that the refusals
    // above came from the tag and not from the setup.
    sensor->tag = "junction";
    Pass();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(SwitchControllButtonHandler::canSwitch);
    // Errors()[0] is evaluated only when the check fails, and then the list has at least one
    // entry.
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

TEST_F(IndicatorTest, ArrowsFollowTheJunctionsFlags) {
    struct Case {
        bool turnR, turnL;
        bool rightShown, leftShown, rightAnimated, leftAnimated;
    };
    const std::vector<Case> cases = {
        {true, false, true, false, true, false},
        {false, true, false, true, false, true},
        {true, true, false, true, false, true},  // left is applied last
        {false, false, true, true, true, true},  // the arrows keep what they had
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("turn_R ") + (c.turnR ? "on" : "off") + ", turn_L " + (c.turnL ? "on" : "off"));
        // Start each case from both arrows shown and animated, and the panel down.
        for (GameObject* g : {right, left, coins}) g->SetActive(true);
        // What an entry hides or stops stays that way, so without this reset the last case, which
        // expects both arrows untouched, would see the leftovers of the third.
        rightAnim->SetEnabled(true);
        leftAnim->SetEnabled(true);
        panel->SetActive(false);
        SwitchControllButtonHandler::canSwitch = false;
        ind->turn_R = c.turnR;
        ind->turn_L = c.turnL;
        ind->turntype = c.turnL ? "Turn Left" : "Turn Right";
        // The count grows from case to case, so only the difference says what this entry did.
        const int before = Restarts(1);

        Pass();
        EXPECT_EQ(right->activeSelf(), c.rightShown);
        EXPECT_EQ(left->activeSelf(), c.leftShown);
        EXPECT_EQ(rightAnim->enabled(), c.rightAnimated);
        EXPECT_EQ(leftAnim->enabled(), c.leftAnimated);
        EXPECT_TRUE(panel->activeSelf());
        EXPECT_FALSE(coins->activeSelf());
        EXPECT_EQ(caption->text, ind->turntype);
        EXPECT_TRUE(SwitchControllButtonHandler::canSwitch);
        EXPECT_EQ(Restarts(1), before + 1) << "the chosen train's effect";
        EXPECT_EQ(Restarts(0), 0) << "other trains are never touched";
    }
}

TEST_F(IndicatorTest, ThePanelHidesTwoSecondsAfterTheFirstEntry) {
    // The first entry comes one step after this moment, so its hide is due at about first + 2.02.
    // The second entry, just after first + 1.0, has its own hide at about first + 3.04.
    const double first = Time::time;
    Pass();
    RunUntil(first + 1.0);
    panel->SetActive(false);  // whatever hid it meanwhile, the second entry shows it again
    Pass();
    EXPECT_TRUE(panel->activeSelf());
    RunUntil(first + 1.9);
    EXPECT_TRUE(panel->activeSelf());
    RunUntil(first + 2.1);
    EXPECT_FALSE(panel->activeSelf()) << "the first entry's hide is not pushed back by the second";
    EXPECT_TRUE(ind->IsInvoking("HideIndicator")) << "the second entry's hide is still to come";
    RunUntil(first + 3.2);
    EXPECT_FALSE(ind->IsInvoking("HideIndicator"));
    EXPECT_FALSE(coins->activeSelf()) << "nothing brings the coins back";
}

TEST_F(IndicatorTest, WhilePausedThePanelStaysUp) {
    Pass();
    Time::timeScale = 0;
    // Five seconds of frames would outlast the two-second delay if it were counted in unscaled
    // time.
    world.RunSeconds(5.0);
    EXPECT_TRUE(panel->activeSelf());
    Time::timeScale = 1;
    // Pass has used about 0.04 s and the hide is due near 2.02 s: 0.04 + 1.9 = 1.94 is still
    // before it, and the next 0.2 s lead to 2.14, past it.
    world.RunSeconds(1.9);
    EXPECT_TRUE(panel->activeSelf());
    world.RunSeconds(0.2);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(IndicatorTest, TheCameraEffectRestartsOnEveryEntry) {
    struct Case {
        const char* what;
        bool activeBefore;
    };
    for (const Case& c : {Case{"already playing", true}, Case{"switched off", false}}) {
        SCOPED_TRACE(c.what);
        GameObject* effect = effects[1]->gameObject();
        effect->SetActive(c.activeBefore);
        // Read after the SetActive above, so the test's own switching is not counted.
        const int on = effects[1]->enables, off = effects[1]->disables;
        for (int i = 0; i < 3; ++i) Pass();
        EXPECT_TRUE(effect->activeSelf());
        EXPECT_EQ(effects[1]->enables - on, 3);
        // Starting from off, the first entry only switches the effect on, and the other two switch
        // it off and on again: 3 enables but 2 disables.
        EXPECT_EQ(effects[1]->disables - off, c.activeBefore ? 3 : 2);
    }
}

TEST_F(IndicatorTest, WithoutAUsableRosterTheRestEvenSoHappens) {
    struct Case {
        const char* what;
        std::function<void(IndicatorTest&)> breakIt;
        const char* inError;
    };
    const std::vector<Case> cases = {
        {"a level without a roster", [](IndicatorTest&) { Trainselection::instance = nullptr; },
         "Trainselection.instance is not set"},
        {"the roster is gone", [](IndicatorTest& t) { t.world.DestroyImmediate(t.roster->gameObject()); },
         "is not set"},
        {"the chosen train has no camera", [](IndicatorTest& t) { t.roster->CameraList[1].TrainCam.clear(); },
         "TrainCam is empty"},
        {"the chosen train's first rig is gone",
         [](IndicatorTest& t) { t.world.DestroyImmediate(t.roster->CameraList[1].TrainCam[0].get()); },
         "TrainCam[0] names no object"},
        {"the rig lacks the effect child",
         [](IndicatorTest& t) { t.world.DestroyImmediate(t.effects[1]->gameObject()); }, "/Rig1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears away the previous round, and for the first case what the framework's own SetUp
        // built, so that a single indicator volume stands at the origin.
        ClearWorld();
        // The old probes went with their objects. Left in the list, they would keep indices 0 and
        // 1 and the new ones would land behind them.
        effects.clear();
        SetUp();
        c.breakIt(*this);
        Pass();
        EXPECT_TRUE(panel->activeSelf());
        EXPECT_TRUE(left->activeSelf());
        EXPECT_TRUE(SwitchControllButtonHandler::canSwitch);
        std::vector<std::string> errors = Errors();
        // One entry gives exactly one error. The assertion also protects the errors[0] reads
        // below.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("/Indicator: Indicator cannot restart the camera effect"), std::string::npos)
            << errors[0];
        EXPECT_NE(errors[0].find(c.inError), std::string::npos) << errors[0];
        // A broken roster does not fall back to train 0. Train 1's probe is not read, since the
        // last case has destroyed it.
        EXPECT_EQ(Restarts(0), 0);
    }
}

// A train index the roster has no train for is put right rather than skipped: train 0's effect
// restarts, the index reads 0 from then on, and the stale index is named once.
TEST_F(IndicatorTest, AStaleTrainIndexRestartsTrainZerosEffect) {
    // With two trains, 2 is the first index past the end and -1 lies just below the start.
    for (int stale : {2, -1}) {
        SCOPED_TRACE(stale);
        // The first round leaves its error in the log, which would spoil the count of one in the
        // second.
        Debug::ClearLines();
        Util::TrainIndex = stale;
        const int before = Restarts(0);
        Pass();
        // The first entry has already set the index to 0, so this one finds it valid: two restarts
        // in all, but one error.
        Pass();
        EXPECT_EQ(Restarts(0), before + 2);
        EXPECT_EQ(Restarts(1), 0);
        EXPECT_EQ(Util::TrainIndex, 0);
        EXPECT_TRUE(panel->activeSelf());
        std::vector<std::string> errors = Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("Util.TrainIndex " + std::to_string(stale)), std::string::npos) << errors[0];
    }
}
}  // namespace
