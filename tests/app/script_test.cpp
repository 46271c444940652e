// Automation scripts: parsing with line numbers, checks before the run, and steps acting on the
// running scene.
#include "app/script.h"

#include <gtest/gtest.h>

#include "app_runner.h"

namespace {
using namespace apptest;

class ScriptTest : public AppTest {};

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
        "3 quit\n";
    ASSERT_TRUE(rr::ParseScript(text, "s", s, err)) << err;
    ASSERT_EQ(s.steps.size(), 10u);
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
}  // namespace
