// Automation scripts: parsing with line numbers, checks before the run, steps acting on the
// running scene, and the steps that wait for the game (on, every, wait until) stepped frame by
// frame against events put in the record at chosen frames.
#include "app/script.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/dump.h"
#include "app/event_recorder.h"
#include "app_runner.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/reflect/reflect.h"
#include "engine/world/world.h"

namespace {
// What the waiting steps act on and read: Mark notes the frame it ran in; the fields are the kinds
// a `wait until` compares.
class StepProbe : public Behaviour {
public:
    int flag = 0;
    float level = 0;
    bool on = false;
    std::string word;
    Ref<GameObject> target;
    std::vector<long long> marks;  // frames in which Mark ran

    void Mark() { marks.push_back(Time::frameCount); }
    Routine Hold() { co_await WaitForSecondsRealtime(2); }
};
}  // namespace

RR_REFLECT(StepProbe) {
    rr::Type<StepProbe>("ScriptTestProbe")
        .base<Behaviour>()
        .field("flag", &StepProbe::flag)
        .field("level", &StepProbe::level)
        .field("on", &StepProbe::on)
        .field("word", &StepProbe::word)
        .field("target", &StepProbe::target)
        .method("Mark", &StepProbe::Mark);
}

namespace {
using namespace apptest;

class ScriptTest : public AppTest {};

// The program's frame loop in small: a world with two probes, the event recorder and a script
// runner, one frame at a time as the program runs them (the script at step 2, the recorder after
// the frame).
class Stepper {
public:
    explicit Stepper(const std::string& text) {
        probe = Probe("Probe");
        other = Probe("Other");
        rr::Script script;
        std::string error;
        parsed = rr::ParseScript(text, "s.txt", script, error) && rr::CheckScript(script, false, error);
        EXPECT_TRUE(parsed) << error;
        runner = std::make_unique<rr::ScriptRunner>(std::move(script), nullptr);
    }
    static StepProbe* Probe(const std::string& name) {
        return GameObject::Create(name, nullptr)->AddComponent<StepProbe>();
    }
    // Runs frames up to `last`; `during(frame)` runs in each frame after the script's steps, as
    // the game's own work does, and `early(frame)` before them.
    void RunTo(long long last, const std::function<void(long long)>& during = {},
               const std::function<void(long long)>& early = {}) {
        while (Time::frameCount < last && !runner->failed()) {
            if (early) world.Post([&early] { early(Time::frameCount); });
            world.Post([this] { runner->RunDue(); });
            if (during) world.Post([&during] { during(Time::frameCount); });
            world.Frame(1.0 / 60.0);
            events.EndFrame();
        }
    }

    World world;
    rr::EventRecorder events;
    StepProbe* probe = nullptr;
    StepProbe* other = nullptr;
    bool parsed = false;
    std::unique_ptr<rr::ScriptRunner> runner;
};

TEST_F(ScriptTest, MalformedLinesNameFileAndLine) {
    struct Case {
        std::string text;
        int line;
        std::string mentions;
    };
    const std::vector<Case> cases = {
        {"click Pad\n", 1, "time"},
        {"# fine\n\n0.5 klick Pad\n", 3, "klick"},
        {"0.5\n", 1, "action"},
        {"1 quit\n0.5 quit\n", 2, "before"},
        {"-1 quit\n", 1, "-1"},
        {"+x quit\n", 1, "+x"},
        {"frame\n", 1, "frame"},
        {"frame 1.5 quit\n", 1, "1.5"},
        {"frame 9 quit\nframe 3 quit\n", 2, "before"},
        {"0 click\n", 1, "click PATH"},
        {"0 click A B\n", 1, "too many"},
        {"0 slider Knob high\n", 1, "high"},
        {"0 drag Knob 1\n", 1, "drag PATH DX DY"},
        {"0 key press Space\n", 1, "press"},
        {"0 key down\n", 1, "key"},
        {"0 call Pad Bump\n", 1, "TYPE.METHOD"},
        {"0 call Pad A.B 1 2\n", 1, "too many"},
        {"0 ad watch\n", 1, "watch"},
        {"0 dump a b\n", 1, "dump"},
        {"0 quit now\n", 1, "quit"},
        {"0 click \"/Canvas/Pad\n", 1, "quote"},
        {"0 quit\r\n1 click \"a\"b\r\n", 2, "quote"},
        // steps that wait for the game
        {"on\n", 1, "event"},
        {"0 quit\non crash dump\n", 2, "crash"},
        {"on deadend +x quit\n", 1, "+x"},
        {"on deadend\n", 1, "action"},
        {"on win +1\n", 1, "action"},
        {"1 on deadend quit\n", 1, "'on'"},
        {"every 0 until 5 quit\n", 1, "interval"},
        {"every -1 until 5 quit\n", 1, "interval"},
        {"every 1 until later quit\n", 1, "later"},
        {"every 1 until +x quit\n", 1, "+x"},
        {"every 1 to 5 quit\n", 1, "every S until END"},
        {"every 1 until\n", 1, "every S until END"},
        {"every 1 until 5\n", 1, "action"},
        {"# late\n3 every 1 until 2 quit\n", 2, "before it starts"},
        {"every 1 until win every 2 until 3 quit\n", 1, "every"},
        {"wait for Pad ScriptTestProbe.flag == 1\n", 1, "wait until"},
        {"wait until Pad ScriptTestProbe.flag = 1\n", 1, "'='"},
        {"wait until Pad flag == 1\n", 1, "TYPE.FIELD"},
        {"wait until Pad ScriptTestProbe.flag ==\n", 1, "missing"},
        {"wait until Pad ScriptTestProbe.flag == 1 2\n", 1, "too many"},
        {"0.5 wait until Pad ScriptTestProbe.flag == 1\n", 1, "'wait'"},
    };
    for (const Case& c : cases) {
        rr::Script s;
        std::string err;
        EXPECT_FALSE(rr::ParseScript(c.text, "steps.txt", s, err)) << c.text;
        EXPECT_EQ(err.rfind("steps.txt:" + std::to_string(c.line) + ": ", 0), 0u) << c.text << " -> " << err;
        EXPECT_NE(err.find(c.mentions), std::string::npos) << c.text << " -> " << err;
    }
}

TEST_F(ScriptTest, ParsesEveryStepKind) {
    rr::Script s;
    std::string err;
    const std::string text =
        "# header\n"
        "0.25 click \"/Canvas/Level Complete/Next\"  # trailing comment\n"
        "+0.5 press Knob\n"
        "frame 40 release Knob\n"
        "+1 slider Knob 0.75\n"
        "2 drag Knob -4 2.5\n"
        "2 key tap Space\n"
        "2 call Progress PlaceholderCounter.Add 5\n"
        "2 ad skip\n"
        "2 dump here.json\n"
        "3 quit\n"
        "on failpanel +0.25 click \"/Canvas/Level Failed/Offer\"\n"
        "on loaded dump\n"
        "4 every 0.5 until 6 key tap A\n"
        "every 0.1 until +2 call Knob PlaceholderPad.SetValue 1\n"
        "on deadend every 1 until win dump\n"
        "wait until Knob PlaceholderPad.held != true\n"
        "wait until /Canvas/Label Text.text == \"two words\"\n";
    ASSERT_TRUE(rr::ParseScript(text, "s", s, err)) << err;
    ASSERT_EQ(s.steps.size(), 17u);
    EXPECT_EQ(s.steps[0].line, 2);
    EXPECT_EQ(s.steps[0].path, "/Canvas/Level Complete/Next");
    EXPECT_DOUBLE_EQ(s.steps[0].time, 0.25);
    EXPECT_EQ(s.steps[1].when, rr::StepWhen::After);
    EXPECT_EQ(s.steps[2].when, rr::StepWhen::Frame);
    EXPECT_EQ(s.steps[2].frame, 40);
    EXPECT_FLOAT_EQ(s.steps[3].value, 0.75f);
    EXPECT_FLOAT_EQ(s.steps[4].delta.x, -4);
    EXPECT_FLOAT_EQ(s.steps[4].delta.y, 2.5f);
    EXPECT_EQ(s.steps[5].verb, rr::StepVerb::KeyTap);
    EXPECT_EQ(s.steps[5].key, "Space");
    EXPECT_EQ(s.steps[6].type, "PlaceholderCounter");
    EXPECT_EQ(s.steps[6].method, "Add");
    EXPECT_EQ(s.steps[6].arg, "5");
    EXPECT_EQ(s.steps[7].verb, rr::StepVerb::AdSkip);
    EXPECT_EQ(s.steps[8].file, "here.json");
    EXPECT_EQ(s.steps[9].verb, rr::StepVerb::Quit);
    for (size_t i = 0; i < 10; ++i) EXPECT_FALSE(s.steps[i].repeats) << i;

    const rr::ScriptStep& failpanel = s.steps[10];
    EXPECT_EQ(failpanel.when, rr::StepWhen::On);
    EXPECT_EQ(failpanel.event, "failpanel");
    EXPECT_DOUBLE_EQ(failpanel.time, 0.25);
    EXPECT_EQ(failpanel.path, "/Canvas/Level Failed/Offer");
    EXPECT_EQ(s.steps[11].event, "loaded");
    EXPECT_DOUBLE_EQ(s.steps[11].time, 0);
    EXPECT_EQ(s.steps[11].verb, rr::StepVerb::Dump);

    const rr::ScriptStep& taps = s.steps[12];
    EXPECT_TRUE(taps.repeats);
    EXPECT_EQ(taps.when, rr::StepWhen::At);
    EXPECT_DOUBLE_EQ(taps.time, 4);
    EXPECT_DOUBLE_EQ(taps.interval, 0.5);
    EXPECT_EQ(taps.until, rr::RepeatEnd::At);
    EXPECT_DOUBLE_EQ(taps.untilTime, 6);
    EXPECT_EQ(taps.verb, rr::StepVerb::KeyTap);
    const rr::ScriptStep& values = s.steps[13];
    EXPECT_EQ(values.when, rr::StepWhen::After) << "no time of its own: at once";
    EXPECT_DOUBLE_EQ(values.time, 0);
    EXPECT_EQ(values.until, rr::RepeatEnd::After);
    EXPECT_DOUBLE_EQ(values.untilTime, 2);
    EXPECT_EQ(values.method, "SetValue");
    const rr::ScriptStep& dumps = s.steps[14];
    EXPECT_EQ(dumps.when, rr::StepWhen::On);
    EXPECT_EQ(dumps.event, "deadend");
    EXPECT_TRUE(dumps.repeats);
    EXPECT_EQ(dumps.until, rr::RepeatEnd::Event);
    EXPECT_EQ(dumps.untilEvent, "win");

    const rr::ScriptStep& held = s.steps[15];
    EXPECT_EQ(held.when, rr::StepWhen::Until);
    EXPECT_EQ(held.verb, rr::StepVerb::Wait);
    EXPECT_EQ(held.path, "Knob");
    EXPECT_EQ(held.type, "PlaceholderPad");
    EXPECT_EQ(held.field, "held");
    EXPECT_FALSE(held.equal);
    EXPECT_EQ(held.expected, "true");
    EXPECT_TRUE(s.steps[16].equal);
    EXPECT_EQ(s.steps[16].expected, "two words");
}

TEST_F(ScriptTest, ProblemsFoundBeforeTheRunExitTwoWithTheLine) {
    struct Case {
        std::string text;
        int line;
        std::string mentions;
        bool withDump;
    };
    const std::vector<Case> cases = {
        {"0 quit\n0.1 frobnicate\n", 2, "frobnicate", true},
        {"0.1 call Pad NoSuchType.Bump\n", 1, "NoSuchType", true},
        {"0.1 call Pad PlaceholderCounter.Explode\n", 1, "Explode", true},
        {"0.1 call Pad PlaceholderCounter.Bump 3\n", 1, "no argument", true},
        {"0.1 call Pad PlaceholderCounter.Add\n", 1, "argument", true},
        {"# keys\n0.1 key down Hyperdrive\n", 2, "Hyperdrive", true},
        {"0.1 dump\n", 1, "--dump", false},
        {"wait until Pad NoSuchType.flag == 1\n", 1, "NoSuchType", true},
        {"0 quit\nwait until Pad ScriptTestProbe.nope == 1\n", 2, "nope", true},
        {"on deadend key tap Hyperdrive\n", 1, "Hyperdrive", true},
        {"every 1 until win call Pad PlaceholderCounter.Explode\n", 1, "Explode", true},
    };
    for (const Case& c : cases) {
        std::string file = Script("bad.txt", c.text);
        std::vector<std::string> args = {"--scene", "Test", "--script", file, "--frames", "30"};
        if (c.withDump) args.insert(args.end(), {"--dump", (dir / "d.json").string()});
        Result r = RunInProcess(Headless(args));
        EXPECT_EQ(r.status, 2) << c.text;
        EXPECT_EQ(LineCount(r.err), 1) << r.err;
        EXPECT_NE(r.err.find(file + ":" + std::to_string(c.line) + ":"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        // Nothing ran: no dump, no data folder.
        EXPECT_FALSE(fs::exists(dir / "d.json"));
        EXPECT_FALSE(fs::exists(dir / "data"));
    }
    Result missing = RunInProcess(Headless({"--script", (dir / "absent.txt").string()}));
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("absent.txt"), std::string::npos);
}

TEST_F(ScriptTest, StepNamingNothingFailsTheRunWithItsLine) {
    struct Case {
        std::string step;
        std::string mentions;
    };
    const std::vector<Case> cases = {
        {"click /Canvas/Nope", "Nope"},
        {"press Nowhere", "Nowhere"},
        {"slider /Canvas/Panel/Gone 0.5", "Gone"},
        {"call Ghost PlaceholderCounter.Bump", "Ghost"},
        {"click Canvas/Pad", "/"},                                   // a bare name has no slashes
        {"click Hidden", "not active"},                              // there, but inactive
        {"click Canvas", "pointer"},                                 // there, but nothing takes pointer events
        {"call Pad PlaceholderCounter.Bump", "PlaceholderCounter"},  // there, without that component
        {"slider Progress 0.5", "SetValue"},                         // nothing to set a value on
    };
    for (const Case& c : cases) {
        std::string file = Script("run.txt", "# the scene is up from the first frame\n0.1 click Pad\n0.2 " + c.step +
                                                 "\n0.3 dump " + (dir / "late.json").string() + "\n");
        Result r = RunInProcess(
            Headless({"--scene", "Test", "--script", file, "--seconds", "1", "--dump", (dir / "end.json").string()}));
        EXPECT_EQ(r.status, 1) << c.step;
        EXPECT_NE(r.err.find(file + ":3:"), std::string::npos) << c.step << " -> " << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << c.step << " -> " << r.err;
        // The run stopped at the failing step: later steps did not run; the exit dump shows the
        // step before it did.
        EXPECT_FALSE(fs::exists(dir / "late.json")) << c.step;
        json end = Dump("end.json");
        EXPECT_EQ(FieldsOf(end, "/Canvas/Pad", "PlaceholderPad")["clicks"], 1) << c.step;
        EXPECT_LT(end["unscaledTime"].get<double>(), 0.3) << c.step;
        fs::remove(dir / "end.json");
    }
}

TEST_F(ScriptTest, StepsActOnTheSceneAtTheirTimes) {
    std::string file = Script("play.txt",
                              "0.5 click Pad\n"  // Pad's click binding adds 10 to the counter
                              "+0.5 press /Canvas/Panel/Knob\n"
                              "1.5 dump " +
                                  (dir / "held.json").string() + "\n" +
                                  "+0 release Knob\n"
                                  "frame 100 slider Knob 0.75\n"
                                  "+0.5 drag Knob 6 -2\n"
                                  "+0 drag Knob 1 1\n"
                                  "2.5 call Progress PlaceholderCounter.Add 5\n"
                                  "2.5 key tap Space\n"
                                  "3 dump\n"
                                  "+0.25 quit\n");
    Result r = RunInProcess(Headless({"--scene", "Test", "--script", file, "--dump", (dir / "end.json").string()}));
    ASSERT_EQ(r.status, 0) << r.err;

    json held = Dump("held.json");
    EXPECT_EQ(held["frame"], 90);
    json knob = FieldsOf(held, "/Canvas/Panel/Knob", "PlaceholderPad");
    EXPECT_EQ(knob["held"], true);
    EXPECT_EQ(knob["downs"], 1);
    EXPECT_EQ(knob["ups"], 0);
    EXPECT_EQ(FieldsOf(held, "/Canvas/Pad", "PlaceholderPad")["clicks"], 1);
    EXPECT_EQ(FieldsOf(held, "/Progress", "PlaceholderCounter")["count"], 11);

    // A bare dump step is named after the --dump file and the frame it ran in.
    json at3 = Dump("end-frame180.json");
    EXPECT_EQ(at3["frame"], 180);
    knob = FieldsOf(at3, "/Canvas/Panel/Knob", "PlaceholderPad");
    EXPECT_EQ(knob["held"], false);
    EXPECT_EQ(knob["downs"], 3);  // the press and two drags
    EXPECT_EQ(knob["ups"], 3);
    EXPECT_EQ(knob["clicks"], 0);  // a drag is not a click
    EXPECT_FLOAT_EQ(knob["value"].get<float>(), 0.75f);
    EXPECT_EQ(knob["dragged"], json::array({7.0, -1.0}));
    EXPECT_EQ(FieldsOf(at3, "/Progress", "PlaceholderCounter")["count"], 16);
    EXPECT_EQ(at3["prefs"]["test_visits"], 16);

    json end = Dump("end.json");
    EXPECT_EQ(end["frame"], 195);  // quit ran in the frame at 3.25 s
    EXPECT_EQ(end["scene"]["name"], "Test");
}

// Marks of the probe the steps act on, as a short text for messages.
std::string Frames(const std::vector<long long>& marks) {
    std::string out;
    for (long long f : marks) out += (out.empty() ? "" : " ") + std::to_string(f);
    return "[" + out + "]";
}

// An `on` step runs its action once, in the first frame after the next event of its name that
// happens from the frame it is reached on, S seconds later; earlier events and events of other
// names do nothing, and "+S" after it counts from the event's time plus its own S.
TEST(ScriptEvents, OnRunsAfterTheNextEventOnlyAndOnce) {
    Stepper s(
        "frame 5 call Probe ScriptTestProbe.Mark\n"
        "on deadend call Probe ScriptTestProbe.Mark\n"
        "on deadend +0.5 call Probe ScriptTestProbe.Mark\n"
        "+0.25 call Probe ScriptTestProbe.Mark\n");
    ASSERT_TRUE(s.parsed);
    // The dead end of frame 20 is in the record before the script's steps of that frame run.
    auto early = [&](long long f) {
        if (f == 20) s.events.Record("deadend");
    };
    auto during = [&](long long f) {
        if (f == 2 || f == 40 || f == 50) s.events.Record("deadend");
        if (f == 10 || f == 30) s.events.Record("win");
    };
    s.RunTo(19, during, early);
    EXPECT_EQ(s.probe->marks, std::vector<long long>{5}) << "the dead end of frame 2 came before the step";
    EXPECT_EQ(s.runner->waiting(), "s.txt:2: waiting for deadend");
    s.RunTo(20, during, early);
    EXPECT_EQ(s.probe->marks.size(), 1u) << "never in the event's own frame";
    s.RunTo(120, during, early);
    // 20 + 1; 40 (60 frames a second) + 0.5 s; then 0.25 s on from that moment.
    EXPECT_EQ(s.probe->marks, (std::vector<long long>{5, 21, 70, 85})) << Frames(s.probe->marks);
    EXPECT_TRUE(s.runner->finished());
    EXPECT_EQ(s.runner->waiting(), "");
    EXPECT_FALSE(s.runner->failed()) << s.runner->error();
}

// How `every` repeats: from its start (its own time, an event, or at once), every S seconds at
// most once a frame, in the background while the steps after it go on, and how it ends: at a
// time, S seconds after its start, or at the next event of a name, running no more from the
// frame after that event.
TEST(ScriptEvents, EveryRepeatsUntilItsEnd) {
    struct Case {
        const char* name;
        std::string script;
        std::vector<long long> probe, other;  // frames of the marks
    };
    const std::string mark = "call Probe ScriptTestProbe.Mark\n";
    const std::vector<Case> cases = {
        {"from a time to a time",
         "1 every 0.5 until 3 " + mark + "+0.1 call Other ScriptTestProbe.Mark\n",
         {60, 90, 120, 150, 180},
         {66}},
        {"at once for half a second", "every 0.25 until +0.5 " + mark, {1, 15, 30}, {}},
        {"from a dead end to a win", "on deadend every 0.5 until win " + mark, {11, 40, 70, 100}, {}},
        {"once a frame at most", "every 0.001 until 0.1 " + mark, {1, 2, 3, 4, 5, 6}, {}},
        {"the steps after it wait for their own moment",
         "every 1 until win " + mark + "on win +0.5 call Other ScriptTestProbe.Mark\n",
         {1, 60},
         {130}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stepper s(c.script);
        ASSERT_TRUE(s.parsed);
        s.RunTo(200, [&](long long f) {
            if (f == 10) s.events.Record("deadend");
            if (f == 100) s.events.Record("win");
        });
        EXPECT_EQ(s.probe->marks, c.probe) << Frames(s.probe->marks);
        EXPECT_EQ(s.other->marks, c.other) << Frames(s.other->marks);
        EXPECT_TRUE(s.runner->finished());
        EXPECT_FALSE(s.runner->failed()) << s.runner->error();
    }
}

// A `wait until` holds the steps after it until the field reads the value, checked in every frame;
// a near miss does not let it through, and "+S" after it counts from the frame it matched in. Each
// kind of field compares in its own way.
TEST(ScriptEvents, WaitUntilHoldsUntilTheFieldMatches) {
    struct Case {
        const char* condition;
        std::function<void(StepProbe&, StepProbe&)> miss, hit;  // (probe, other)
    };
    const std::vector<Case> cases = {
        {"flag == 3", [](StepProbe& p, StepProbe&) { p.flag = 2; }, [](StepProbe& p, StepProbe&) { p.flag = 3; }},
        {"flag != 0", [](StepProbe& p, StepProbe&) { p.flag = 0; }, [](StepProbe& p, StepProbe&) { p.flag = -1; }},
        {"level == 0.3", [](StepProbe& p, StepProbe&) { p.level = 0.2999f; },
         [](StepProbe& p, StepProbe&) { p.level = 0.1f + 0.1f + 0.1f; }},
        {"on == true", [](StepProbe& p, StepProbe&) { p.on = false; }, [](StepProbe& p, StepProbe&) { p.on = true; }},
        {"word == \"two words\"", [](StepProbe& p, StepProbe&) { p.word = "two"; },
         [](StepProbe& p, StepProbe&) { p.word = "two words"; }},
        {"word == 5", [](StepProbe& p, StepProbe&) { p.word = "5.0"; }, [](StepProbe& p, StepProbe&) { p.word = "5"; }},
        {"target == /Other", [](StepProbe& p, StepProbe&) { p.target = p.gameObject(); },
         [](StepProbe& p, StepProbe& o) { p.target = o.gameObject(); }},
        {"target == null", [](StepProbe& p, StepProbe& o) { p.target = o.gameObject(); },
         [](StepProbe& p, StepProbe&) { p.target = nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        Stepper s(std::string("wait until Probe ScriptTestProbe.") + c.condition +
                  "\n+0.5 call Other ScriptTestProbe.Mark\n");
        ASSERT_TRUE(s.parsed);
        c.miss(*s.probe, *s.other);
        s.RunTo(10);
        c.miss(*s.probe, *s.other);
        s.RunTo(20);
        EXPECT_TRUE(s.other->marks.empty()) << "held while the field does not match";
        EXPECT_NE(s.runner->waiting().find("s.txt:1: waiting for Probe ScriptTestProbe."), std::string::npos);
        c.hit(*s.probe, *s.other);
        s.RunTo(120);
        // Seen in frame 21, the frame after it changed; the next step half a second on.
        EXPECT_EQ(s.other->marks, std::vector<long long>{51}) << Frames(s.other->marks);
        EXPECT_FALSE(s.runner->failed()) << s.runner->error();
    }
}

// An object that is not there yet does not match: the wait goes on until it comes. A value that
// cannot be of the field's kind stops the run with the step's line.
TEST(ScriptEvents, WaitUntilWaitsForItsObjectAndRefusesAValueOfTheWrongKind) {
    {
        Stepper s("wait until Later ScriptTestProbe.flag == 0\n+0 call Other ScriptTestProbe.Mark\n");
        s.RunTo(30);
        EXPECT_TRUE(s.other->marks.empty());
        Stepper::Probe("Later");
        s.RunTo(60);
        EXPECT_EQ(s.other->marks, std::vector<long long>{31});
    }
    for (const char* bad : {"flag == high", "on == 1", "level == yes"}) {
        SCOPED_TRACE(bad);
        Stepper s(std::string("# a field of the wrong kind\nwait until Probe ScriptTestProbe.") + bad + "\n");
        s.RunTo(5);
        EXPECT_TRUE(s.runner->failed());
        EXPECT_EQ(s.runner->error().rfind("s.txt:2: ", 0), 0u) << s.runner->error();
        EXPECT_EQ(Time::frameCount, 1) << "the run stops in the frame it failed";
    }
}

// The dump lists the routines and delayed calls still to run by who started them, with what they
// wait for, and drops each once it has run.
TEST(ScriptEvents, TheDumpListsWhatIsStillToRun) {
    Stepper s("");
    s.RunTo(6);
    s.probe->Invoke("Mark", 1.5f);
    s.probe->StartCoroutine(s.probe->Hold());
    json pending = rr::BuildDump()["pending"];
    ASSERT_EQ(pending["delayedCalls"].size(), 1u) << pending;
    json call = pending["delayedCalls"][0];
    EXPECT_EQ(call["object"], "/Probe");
    EXPECT_EQ(call["type"], "ScriptTestProbe");
    EXPECT_EQ(call["method"], "Mark");
    EXPECT_NEAR(call["due"].get<double>(), 0.1 + 1.5, 1e-5);
    ASSERT_EQ(pending["routines"].size(), 1u) << pending;
    json routine = pending["routines"][0];
    EXPECT_EQ(routine["object"], "/Probe");
    EXPECT_EQ(routine["wait"], "realtime");
    EXPECT_NEAR(routine["until"].get<double>(), 0.1 + 2, 1e-5);

    s.RunTo(6 + 91);
    pending = rr::BuildDump()["pending"];
    EXPECT_TRUE(pending["delayedCalls"].empty()) << pending;
    EXPECT_EQ(pending["routines"].size(), 1u) << "the routine waits on";
    EXPECT_EQ(s.probe->marks.size(), 1u);
    s.RunTo(6 + 121);
    EXPECT_TRUE(rr::BuildDump()["pending"]["routines"].empty());
}

// A level played in the program: the dump lists the game's events in the order of their frames,
// each at its frame's time, with what they concerned; an `on` step's action runs in the frame
// after its event and its dump already lists it.
TEST_F(ScriptTest, TheDumpListsTheGamesEventsWithTheirFrames) {
    std::string file =
        Script("level.txt",
               "0.5 slider /Canvas/Controlls/Throttle 20\n"
               "on deadend dump " +
                   (dir / "crash.json").string() + "\n" + "on failpanel dump " + (dir / "failed.json").string() + "\n" +
                   "+0.05 click /Canvas/LevelFailed/Offer/NoThanks\n"
                   "+0.1 click /Canvas/LevelFailed/Lost/Restart\n"
                   "on loaded quit\n");
    Result r = RunInProcess(Headless(
        {"--scene", "Railway Track1", "--script", file, "--seconds", "100", "--dump", (dir / "end.json").string()}));
    ASSERT_EQ(r.status, 0) << r.err;
    json end = Dump("end.json");
    std::vector<std::string> names;
    for (const json& e : end["events"]) names.push_back(e["name"]);
    ASSERT_EQ(names, (std::vector<std::string>{"loaded", "deadend", "failpanel", "loaded"})) << end["events"];
    long long last = 0;
    for (const json& e : end["events"]) {
        SCOPED_TRACE(e.dump());
        const long long frame = e["frame"].get<long long>();
        EXPECT_GT(frame, last) << "one event a frame here, in order";
        EXPECT_NEAR(e["time"].get<double>(), frame / 60.0, 1e-5);
        last = frame;
    }
    EXPECT_EQ(end["events"][0]["frame"], 1);
    EXPECT_EQ(end["events"][0]["detail"], "Railway Track1");
    EXPECT_EQ(end["events"][1]["detail"], "/Track/MainEnd/DeadEnd");
    EXPECT_FALSE(end["events"][2].contains("detail"));
    EXPECT_EQ(end["events"][3]["detail"], "Railway Track1");
    EXPECT_EQ(end["frame"], end["events"][3]["frame"].get<long long>() + 1) << "quit in the frame after the load";

    json crash = Dump("crash.json"), failed = Dump("failed.json");
    EXPECT_EQ(crash["frame"], end["events"][1]["frame"].get<long long>() + 1);
    EXPECT_EQ(crash["events"].size(), 2u);
    EXPECT_EQ(crash["events"].back()["name"], "deadend");
    EXPECT_EQ(failed["frame"], end["events"][2]["frame"].get<long long>() + 1);
    EXPECT_EQ(failed["events"].size(), 3u);
}
}  // namespace
