// The command line: every bad value is one line on stderr and exit status 2, before anything runs.
#include <gtest/gtest.h>

#include "app/options.h"
#include "app_runner.h"
#include "game/menu/ui_manager.h"
#include "game/progress/util.h"

namespace {
using namespace apptest;

class CommandLineTest : public AppTest {};

TEST_F(CommandLineTest, BadValuesAreOneLineAndStatusTwo) {
    struct Case {
        std::vector<std::string> args;
        std::string mentions;  // a word the message must contain
    };
    const std::vector<Case> cases = {
        {{"--bogus"}, "--bogus"},
        {{"stray"}, "stray"},
        {{"--frames"}, "--frames"},
        {{"--script"}, "--script"},
        {{"--frames", "ten"}, "ten"},
        {{"--frames", "-3"}, "-3"},
        {{"--frames", "12x"}, "12x"},
        {{"--seconds", "soon"}, "soon"},
        {{"--dt", "0"}, "--dt"},
        {{"--dt", "nan"}, "--dt"},
        {{"--dt", "1"}, "--dt"},
        {{"--seed", "-1"}, "--seed"},
        {{"--size", "1280"}, "1280"},
        {{"--size", "x720"}, "x720"},
        {{"--size", "0x720"}, "0x720"},
        {{"--size", "12ax7"}, "12ax7"},
        {{"--frames", "10", "--seconds", "2"}, "--seconds"},
        {{"--headless=yes"}, "--headless"},
        {{"--set", "TrainIndex"}, "TrainIndex"},
        {{"--set", "Util.TrainIndex"}, "Util.TrainIndex"},
        {{"--set", "NoSuchClass.x=1"}, "NoSuchClass"},
        {{"--set", "Util.noSuchField=1"}, "noSuchField"},
        {{"--set", "Util.TrainIndex=two"}, "integer"},
        {{"--set", "Util.TrainIndex=1.5"}, "integer"},
        {{"--set", "UIManager.sound_=7"}, "boolean"},
        {{"--set", "Util.TrainIndex=1", "--set", "Util.selectedlevel=x"}, "selectedlevel"},
    };
    for (const Case& c : cases) {
        std::string label;
        for (auto& a : c.args) label += a + " ";
        std::vector<std::string> args = Headless(c.args);
        Result r = RunInProcess(args);
        EXPECT_EQ(r.status, 2) << label;
        EXPECT_EQ(LineCount(r.err), 1) << label << "\n" << r.err;
        EXPECT_EQ(r.err.rfind("railrun: ", 0), 0u) << label << "\n" << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << label << "\n" << r.err;
        EXPECT_TRUE(r.out.empty()) << label;
        // Nothing ran: not even the data folder was made.
        EXPECT_FALSE(fs::exists(dir / "data")) << label;
    }
    // The last case wrote TrainIndex before failing on the next --set; put it back.
    Util::TrainIndex = 0;
    Util::selectedlevel = 1;
}

TEST_F(CommandLineTest, GoodValuesParse) {
    rr::Options o;
    std::string err;
    ASSERT_TRUE(
        rr::ParseOptions({"--headless", "--scene", "Test", "--set", "Util.TrainIndex=2", "--set=UIManager.mode_index=1",
                          "--seconds", "2.5", "--dt=0.02", "--size", "640x360", "--seed", "42", "--stats"},
                         o, err))
        << err;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.scene, "Test");
    ASSERT_EQ(o.sets.size(), 2u);
    EXPECT_EQ(o.sets[1].first, "UIManager.mode_index");
    EXPECT_EQ(o.sets[1].second, "1");
    EXPECT_DOUBLE_EQ(o.seconds, 2.5);
    EXPECT_EQ(o.frames, -1);
    EXPECT_DOUBLE_EQ(o.dt, 0.02);
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 360);
    EXPECT_TRUE(o.hasSeed);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_TRUE(o.stats);
}

TEST_F(CommandLineTest, HelpDocumentsEveryOptionAndVersionPrintsOneLine) {
    Result help = RunInProcess({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* opt :
         {"--headless",   "--scene",    "--set", "--script",  "--autoplay", "--frames",     "--seconds",
          "--dt",         "--data-dir", "--log", "--verbose", "--dump",     "--screenshot", "--size",
          "--fullscreen", "--seed",     "--ads", "--stats",   "--check",    "--help",       "--version"}) {
        // Each option has its own line of explanation, not only a place in the usage summary.
        std::string line = "\n  " + std::string(opt) + " ";
        EXPECT_NE(help.out.find(line), std::string::npos) << opt;
    }
    Result version = RunInProcess({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("railrun ", 0), 0u);
    EXPECT_EQ(LineCount(version.out), 1);
}

// Every row of the option table, so an option added to it is covered the moment it exists: its
// place in the usage summary, its own help line built from the same row, and a refused value that
// stops the run with status 2 before anything ran.
TEST_F(CommandLineTest, EveryOptionInTheTableIsDocumentedAndRefusesABadValue) {
    Result help = RunInProcess({"--help"});
    ASSERT_EQ(help.status, 0);
    const std::string usage = help.out.substr(0, help.out.find("\n\n"));
    auto refused = [&](const std::vector<std::string>& args, const std::string& mentions) {
        std::string label;
        for (auto& a : args) label += a + " ";
        Result r = RunInProcess(Headless(args));
        EXPECT_EQ(r.status, 2) << label;
        EXPECT_EQ(LineCount(r.err), 1) << label << "\n" << r.err;
        EXPECT_NE(r.err.find(mentions), std::string::npos) << label << "\n" << r.err;
        EXPECT_FALSE(fs::exists(dir / "data")) << label;
    };
    ASSERT_FALSE(rr::OptionTable().empty());
    for (const rr::OptionRow& s : rr::OptionTable()) {
        SCOPED_TRACE(s.name);
        const std::string name = s.name;
        const std::string synopsis = s.value ? name + " " + s.value : name;
        EXPECT_TRUE(usage.find("[" + synopsis + "]") != std::string::npos ||
                    usage.find("[" + synopsis + " | ") != std::string::npos ||
                    usage.find(" | " + synopsis + "]") != std::string::npos)
            << usage;
        // The option's line: its name and value, spaces, then the row's own explanation.
        const size_t at = help.out.find("\n  " + synopsis + " ");
        ASSERT_NE(at, std::string::npos);
        const std::string line = help.out.substr(at + 1, help.out.find('\n', at + 1) - at - 1);
        const size_t text = line.find_first_not_of(' ', 2 + synopsis.size());
        ASSERT_NE(text, std::string::npos) << line;
        EXPECT_EQ(line.substr(text), s.help);

        if (!s.value) {
            refused({name + "=1"}, name + " takes no value");
            continue;
        }
        const std::string needs = name + " needs a value (" + s.value + ")";
        refused({name}, needs);
        refused({name + "="}, needs);
        // A value that no check accepts: refused, in the row's own words, exactly where the row
        // says which values are good; anywhere else any text is taken.
        rr::Options o;
        std::string err;
        EXPECT_EQ(rr::ParseOptions({name, "?"}, o, err), s.expects == nullptr) << err;
        if (s.expects) refused({name, "?"}, name + ": '?' is not " + s.expects);
    }
}

TEST_F(CommandLineTest, SetWritesRegisteredStatics) {
    Result r = RunInProcess(
        Headless({"--scene", "Test", "--frames", "1", "--set", "Util.TrainIndex=2", "--set", "UIManager.mode_index=1",
                  "--set", "UIManager.level_selection_on=true", "--dump", (dir / "d.json").string()}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Util::TrainIndex, 2);
    EXPECT_EQ(UIManager::mode_index, 1);
    EXPECT_TRUE(UIManager::level_selection_on);
    json d = Dump("d.json");
    EXPECT_EQ(d["statics"]["Util.TrainIndex"], 2);
    EXPECT_EQ(d["statics"]["UIManager.mode_index"], 1);
    EXPECT_EQ(d["statics"]["UIManager.level_selection_on"], true);
    EXPECT_EQ(d["statics"]["Util.selectedlevel"], 1);
    Util::TrainIndex = 0;
    UIManager::mode_index = 0;
    UIManager::level_selection_on = false;
}
}  // namespace
