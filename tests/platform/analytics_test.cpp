// The events file: one JSON line per event, appended in order in the data folder, and a clear
// error when it cannot be written.
#include "platform/analytics/analytics.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/carried_state_guard.h"
#include "engine/core/time.h"
#include "engine/prefs/player_prefs.h"

namespace {
namespace fs = std::filesystem;

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("rr_analytics_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        dataDir = root / "data";
        fs::create_directories(dataDir);
        PlayerPrefs::Open(dataDir.string());
    }
    void TearDown() override { fs::remove_all(root); }
    // Every line of the events file, as written.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::ifstream in(dataDir / Analytics::kFileName);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    fs::path root, dataDir;
    rrtest::CarriedStateGuard carried;  // a fresh start for every test
};

TEST_F(AnalyticsTest, AppendsOneLinePerEventInOrderWithFrameAndTime) {
    // A line from an earlier run stays: the file is appended to, never replaced.
    std::ofstream(dataDir / Analytics::kFileName) << "{\"event\":\"earlier\",\"frame\":9,\"time\":1.0}\n";
    struct Step {
        const char* name;
        long long frame;
        double time;
        float timeScale;
    };
    // Time is the real clock of the run: a paused game (time scale 0) still moves it.
    const Step steps[] = {{"ad_init", 0, 0.0, 1}, {"level_start", 12, 0.25, 1}, {"pause", 300, 5.5, 0}};
    for (const Step& s : steps) {
        Time::frameCount = s.frame;
        Time::unscaledTime = s.time;
        Time::time = s.time * 2 + 7;  // scaled time differs, so using it shows
        Time::timeScale = s.timeScale;
        Analytics::LogEvent(s.name);
    }
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["event"], "earlier");
    for (size_t i = 0; i < 3; ++i) {
        nlohmann::json j = nlohmann::json::parse(lines[i + 1]);
        ASSERT_TRUE(j.is_object()) << lines[i + 1];
        EXPECT_EQ(j.size(), 3u) << lines[i + 1];
        EXPECT_EQ(j["event"], steps[i].name);
        EXPECT_EQ(j["frame"].get<long long>(), steps[i].frame);
        EXPECT_DOUBLE_EQ(j["time"].get<double>(), steps[i].time);
    }
}

TEST_F(AnalyticsTest, NamesAreEscapedSoEachEventStaysOneLine) {
    const std::vector<std::string> names = {
        "say \"hi\"",
        "back\\slash",
        "two\nlines",
        "tab\tand\rreturn",
        std::string("nul\0inside", 10),
        "\x01\x1f control",
        "caf\xc3\xa9 \xe2\x82\xac",
        "{\"event\":\"forged\"}",
        "",
    };
    for (const std::string& n : names) Analytics::LogEvent(n);
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        nlohmann::json j = nlohmann::json::parse(lines[i], nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << lines[i];
        EXPECT_EQ(j["event"].get<std::string>(), names[i]) << lines[i];
    }
}

TEST_F(AnalyticsTest, BadUtf8InANameStillLogsTheEvent) {
    Analytics::LogEvent("bad \xff\xfe byte");
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    nlohmann::json j = nlohmann::json::parse(lines[0], nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << lines[0];
    std::string name = j["event"].get<std::string>();
    EXPECT_EQ(name.rfind("bad ", 0), 0u) << name;
    EXPECT_NE(name.find(" byte"), std::string::npos) << name;
}

TEST_F(AnalyticsTest, TheFileIsInTheDataFolderOfThePrefs) {
    EXPECT_EQ(fs::path(Analytics::FilePath()), dataDir / "analytics.jsonl");
    Analytics::LogEvent("here");
    EXPECT_TRUE(fs::is_regular_file(dataDir / "analytics.jsonl"));
    // Another folder for the prefs moves the events with them.
    fs::path other = root / "other";
    PlayerPrefs::Open(other.string());
    EXPECT_EQ(fs::path(Analytics::FilePath()), other / "analytics.jsonl");
    Analytics::LogEvent("there");
    EXPECT_EQ(Lines().size(), 1u);
    std::ifstream in(other / "analytics.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(nlohmann::json::parse(line)["event"], "there");
    // A folder removed while the game runs is made again.
    fs::remove_all(other);
    Analytics::LogEvent("again");
    EXPECT_TRUE(fs::is_regular_file(other / "analytics.jsonl"));
    // Before a data folder is known there is no file, and logging writes nowhere.
    PlayerPrefs::Close();
    EXPECT_EQ(Analytics::FilePath(), "");
    EXPECT_NO_THROW(Analytics::LogEvent("nowhere"));
    EXPECT_FALSE(fs::exists(fs::current_path() / "analytics.jsonl"));
}

TEST_F(AnalyticsTest, ThrowsWhenTheFileCannotBeWritten) {
    // Each case holds as root too: a file in the folder's place, a folder in the file's place, and
    // a file whose writes fail (a full disk).
    fs::path blocker = root / "blocker";
    std::ofstream(blocker) << "a file, not a folder";
    struct Case {
        const char* what;
        std::function<fs::path()> makeDataDir;
    };
    const Case cases[] = {
        {"data folder under a file", [&] { return blocker / "data"; }},
        {"events file is a folder",
         [&] {
             fs::path d = root / "dir_in_place";
             fs::create_directories(d / Analytics::kFileName);
             return d;
         }},
        {"disk full",
         [&] {
             fs::path d = root / "full";
             fs::create_directories(d);
             fs::create_symlink("/dev/full", d / Analytics::kFileName);
             return d;
         }},
    };
    for (const Case& c : cases) {
        PlayerPrefs::Open(c.makeDataDir().string());
        std::string message;
        try {
            Analytics::LogEvent("lost");
        } catch (const std::runtime_error& e) {
            message = e.what();
        }
        // The message names the file, so the log says what was lost where.
        EXPECT_NE(message.find(Analytics::FilePath()), std::string::npos) << c.what << ": " << message;
    }
}

}  // namespace
