// The player's store: values, persistence across processes, end-of-frame flushing, recovery from
// damaged files, unwritable folders, and the data folder location.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "engine/carried_state_guard.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/prefs/data_dir.h"
#include "engine/prefs/player_prefs.h"
#include "engine/world/world.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps every byte as it lies on disk, so contents can be compared exactly. A file
// that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces the whole content. The parent folder must already exist, and a failed open is not
// reported. The stream closes on return, so the text is on disk before the next store call.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

/// The value the file on disk holds for key, read independently of the store.
std::optional<int> OnDisk(const std::string& path, const std::string& key) {
    if (!fs::exists(path)) return std::nullopt;
    // With exceptions turned off, unparseable text becomes a discarded value. That is not an
    // object, so the next line turns it into nullopt instead of throwing.
    nlohmann::json j = nlohmann::json::parse(ReadText(path), nullptr, false);
    if (!j.is_object() || !j.contains(key)) return std::nullopt;
    // The conversion throws for a string and cuts off a fraction, so this is meant for files whose
    // key holds an integer.
    return j[key].get<int>();
}

// Counts by prefix, so "[warning]" takes in warnings from any source while "[warning]
// PlayerPrefs:" takes in the store's alone. A line shorter than the prefix simply does not match.
int CountLines(const std::string& prefix) {
    const auto& lines = Debug::Lines();
    return static_cast<int>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& l) { return l.compare(0, prefix.size(), prefix) == 0; }));
}

/// Runs a callback in Update and another in LateUpdate, so a test can act inside a frame.
class FrameProbe : public Behaviour {
public:
    std::function<void(int)> onUpdate;
    std::function<void(int)> onLateUpdate;
    // Counts from 0. Both callbacks of one frame get the same number, because it grows only after
    // the late one has run.
    int frame = 0;
    void Update() override {
        if (onUpdate) onUpdate(frame);
    }
    void LateUpdate() override {
        if (onLateUpdate) onLateUpdate(frame);
        ++frame;
    }
};

// Gives each test a folder of its own but opens no store in it, so a test decides itself when the
// disk comes into play.
class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X characters, so the template must be a
        // writable string and is only copied to dir afterwards.
        std::string tmpl = (fs::temp_directory_path() / "rr_prefs_XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        file = dir + "/" + PlayerPrefs::kFileName;
        backup = file + PlayerPrefs::kBackupSuffix;
        damaged = file + PlayerPrefs::kDamagedSuffix;
    }
    void TearDown() override {
        // With an error code the removal reports failure instead of throwing, so cleanup cannot
        // fail a test.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    /// Leaves a good main file holding a=2 and a good backup holding a=1.
    void MakeTwoGenerations() {
        // The first save has no earlier file to keep. The second turns the a=1 file into the
        // backup and writes a=2. Since the values differ, a later read shows which of the two
        // files it came from.
        PlayerPrefs::Open(dir);
        PlayerPrefs::SetInt("a", 1);
        ASSERT_TRUE(PlayerPrefs::Save());
        PlayerPrefs::SetInt("a", 2);
        ASSERT_TRUE(PlayerPrefs::Save());
        // Closing makes the next Open read from disk instead of going on with values in memory.
        PlayerPrefs::Close();
        // A failed ASSERT leaves only this helper. The calling test carries on, though it is
        // already marked as failed.
        ASSERT_EQ(OnDisk(file, "a"), 2);
        ASSERT_EQ(OnDisk(backup, "a"), 1);
    }

    std::string dir, file, backup, damaged;
    rrtest::CarriedStateGuard carried;  // a fresh start for every test
};

TEST_F(PlayerPrefsTest, MemoryStoreReadsWritesAndDeletes) {
    // Without an Open the store has no path and lives in memory alone.
    EXPECT_EQ(PlayerPrefs::Path(), "");
    EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
    EXPECT_EQ(PlayerPrefs::GetInt("coins", 7), 7);
    PlayerPrefs::SetInt("coins", 0);
    EXPECT_TRUE(PlayerPrefs::HasKey("coins"));
    EXPECT_EQ(PlayerPrefs::GetInt("coins", 7), 0) << "a stored zero is not the default";
    PlayerPrefs::SetInt("max", INT_MAX);
    PlayerPrefs::SetInt("min", INT_MIN);
    PlayerPrefs::SetInt("b", 1);
    // The keys went in as coins, max, min, b, so this expects sorted order, not insertion order.
    EXPECT_EQ(PlayerPrefs::Keys(), (std::vector<std::string>{"b", "coins", "max", "min"}));
    PlayerPrefs::DeleteKey("coins");
    // Deleting a key that does not exist is allowed and changes nothing.
    PlayerPrefs::DeleteKey("never-there");
    EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
    EXPECT_EQ(PlayerPrefs::GetInt("max"), INT_MAX);
    EXPECT_EQ(PlayerPrefs::GetInt("min"), INT_MIN);
    EXPECT_TRUE(PlayerPrefs::Save()) << "saving a memory store is a no-op, not a failure";
    PlayerPrefs::DeleteAll();
    EXPECT_TRUE(PlayerPrefs::Keys().empty());
}

TEST_F(PlayerPrefsTest, WriteFromAFrameSurvivesIntoANewProcess) {
    // The child gets a copy of this process's memory, so its writes never reach the parent's
    // store. The file in dir is the only way the value can come back.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child saves nothing by hand and never closes the store: the frame's end must do it.
        PlayerPrefs::Open(dir);
        {
            World world;
            auto* probe = world.CreateObject("writer", nullptr)->AddComponent<FrameProbe>();
            probe->onUpdate = [](int) { PlayerPrefs::SetInt("coins", 4321); };
            world.RunFrames(1);
        }
        // _exit skips static destructors and exit handlers, so none of them can do the saving, and
        // the child does not go on to run the remaining tests. Status 3 means the value was
        // missing even from the child's own store.
        _exit(PlayerPrefs::GetInt("coins") == 4321 ? 0 : 3);
    }
    int status = 0;
    // Waiting first makes sure the child has finished writing before the parent opens the same
    // folder.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status means something only after a normal exit, so a child killed by a signal has
    // to fail here.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    PlayerPrefs::Open(dir);
    EXPECT_EQ(PlayerPrefs::GetInt("coins", -1), 4321);
    EXPECT_EQ(CountLines("[warning]"), 0);
}

TEST_F(PlayerPrefsTest, FlushesAtTheEndOfTheFrameThatWrote) {
    PlayerPrefs::Open(dir);
    World world;
    auto* probe = world.CreateObject("writer", nullptr)->AddComponent<FrameProbe>();
    std::vector<std::optional<int>> seenInLateUpdate;
    // Frame 0 writes nothing and frame 1 sets the level, so the two single-frame runs below show
    // an idle frame and a writing one.
    probe->onUpdate = [](int frame) {
        if (frame == 1) PlayerPrefs::SetInt("level", 5);
    };
    // Looks at the file itself after Update of the same frame, when the store already holds the
    // new value but the flush is still to come.
    probe->onLateUpdate = [&](int) { seenInLateUpdate.push_back(OnDisk(file, "level")); };

    world.RunFrames(1);
    EXPECT_FALSE(fs::exists(file)) << "a frame without changes writes nothing";
    world.RunFrames(1);
    // Must stop the test on failure, because element 1 is read below.
    ASSERT_EQ(seenInLateUpdate.size(), 2u);
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 5);
    EXPECT_EQ(seenInLateUpdate[1], std::nullopt) << "not yet written during the frame";
    EXPECT_EQ(OnDisk(file, "level"), 5) << "written by the end of that frame";

    // Later frames without changes leave the file alone (a rename would make a new inode).
    struct stat before, after;
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    world.RunFrames(3);
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    // The temporary file of a save is renamed into place, so none may be left over.
    EXPECT_FALSE(fs::exists(file + ".tmp"));
}

TEST_F(PlayerPrefsTest, EachSaveKeepsThePreviousCopyAsBackup) {
    MakeTwoGenerations();
    PlayerPrefs::Open(dir);
    // The files start as main 2 and backup 1. Saving 3 moves the 2 into the backup, and the 1 is
    // gone: only one earlier generation is kept.
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 2);
    PlayerPrefs::SetInt("a", 3);
    PlayerPrefs::Close();
    EXPECT_EQ(OnDisk(file, "a"), 3) << "Close saves pending changes";
    EXPECT_EQ(OnDisk(backup, "a"), 2);
}

TEST_F(PlayerPrefsTest, DamagedFileIsSetAsideAndTheBackupUsed) {
    MakeTwoGenerations();
    // Cut off in the middle, as by an interrupted write. The readable a=2 at its start must not be
    // salvaged: the file counts as a whole or not at all.
    WriteText(file, "{\"a\": 2, \"b\":");
    PlayerPrefs::Open(dir);
    EXPECT_EQ(PlayerPrefs::GetInt("a", -1), 1) << "the backup's value";
    EXPECT_EQ(CountLines("[warning] PlayerPrefs:"), 1);
    EXPECT_EQ(ReadText(damaged), "{\"a\": 2, \"b\":") << "kept, under its damaged name";
    // No value was set since Open, yet this save has to write, because the main file was moved
    // away during recovery.
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(OnDisk(file, "a"), 1) << "the recovered store is written back";
    EXPECT_EQ(OnDisk(backup, "a"), 1) << "the good backup is not replaced by the damaged file";

    // A second damaged file never overwrites the first one.
    PlayerPrefs::Close();
    WriteText(file, "garbage");
    PlayerPrefs::Open(dir);
    EXPECT_EQ(PlayerPrefs::GetInt("a", -1), 1);
    EXPECT_EQ(ReadText(damaged), "{\"a\": 2, \"b\":");
    EXPECT_EQ(ReadText(damaged + ".1"), "garbage");
}

// The two numbers just past the int range and the largest unsigned 64-bit value catch a narrowing
// read: 18446744073709551615 would turn into -1, and 1.5 into 1. In the last case the valid "ok"
// key is dropped too, since one bad value spoils the whole file.
TEST_F(PlayerPrefsTest, DamagedFileWithoutBackupGivesDefaults) {
    // Unparseable text and well-formed JSON of the wrong shape or type are all damage.
    const std::vector<std::string> cases = {
        "",
        "{",
        "not json at all",
        "[1, 2, 3]",
        "42",
        "{\"a\": \"seven\"}",
        "{\"a\": 1.5}",
        "{\"a\": true}",
        "{\"a\": null}",
        "{\"a\": {\"b\": 1}}",
        "{\"a\": [1]}",
        "{\"a\": 2147483648}",
        "{\"a\": -2147483649}",
        "{\"ok\": 1, \"a\": 18446744073709551615}",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        // Closes the store of the round before, so that it cannot save into the file prepared
        // below.
        PlayerPrefs::Close();
        Debug::ClearLines();
        // With the earlier copy still there, this round's file would be set aside under a numbered
        // name instead, and the check of its content would read the wrong text.
        fs::remove(damaged);
        WriteText(file, text);
        PlayerPrefs::Open(dir);
        EXPECT_TRUE(PlayerPrefs::Keys().empty());
        EXPECT_EQ(PlayerPrefs::GetInt("a", 9), 9);
        EXPECT_EQ(CountLines("[warning] PlayerPrefs:"), 1);
        EXPECT_EQ(ReadText(damaged), text);
        EXPECT_FALSE(fs::exists(backup));
        // The game goes on: new values save normally.
        PlayerPrefs::SetInt("a", 1);
        EXPECT_TRUE(PlayerPrefs::Save());
        EXPECT_EQ(OnDisk(file, "a"), 1);
        // Each round must start without a good main file or backup, or the store would recover
        // values instead of giving defaults. Removing a file that does not exist is no error.
        fs::remove(file);
        fs::remove(backup);
    }
}

TEST_F(PlayerPrefsTest, IntegerLimitsAreNotDamage) {
    // These are the last values still inside the range, the counterpart to the two numbers one
    // step outside it in the damage cases.
    WriteText(file, "{\"hi\": 2147483647, \"lo\": -2147483648, \"zero\": 0}");
    PlayerPrefs::Open(dir);
    EXPECT_EQ(PlayerPrefs::GetInt("hi"), INT_MAX);
    EXPECT_EQ(PlayerPrefs::GetInt("lo"), INT_MIN);
    EXPECT_TRUE(PlayerPrefs::HasKey("zero"));
    EXPECT_EQ(CountLines("[warning]"), 0);
    EXPECT_FALSE(fs::exists(damaged));
}

TEST_F(PlayerPrefsTest, DamagedBackupIsSetAsideToo) {
    // The main file is valid JSON with a wrong value type and the backup does not parse, so both
    // sources fail and the store starts empty.
    WriteText(file, "{\"a\": \"x\"}");
    WriteText(backup, "{{");
    PlayerPrefs::Open(dir);
    EXPECT_TRUE(PlayerPrefs::Keys().empty());
    EXPECT_TRUE(fs::exists(damaged));
    // The suffix goes after the backup's full name, so the two damaged copies cannot overwrite
    // each other.
    EXPECT_EQ(ReadText(backup + PlayerPrefs::kDamagedSuffix), "{{");
    EXPECT_GE(CountLines("[warning] PlayerPrefs:"), 1);
}

TEST_F(PlayerPrefsTest, SaveCutShortBetweenRenamesFallsBackToTheBackup) {
    MakeTwoGenerations();
    // A save renames the main file to the backup before the new file takes its place. Removing the
    // main file gives the state of a stop between those two steps.
    fs::remove(file);
    PlayerPrefs::Open(dir);
    EXPECT_EQ(PlayerPrefs::GetInt("a", -1), 1);
    EXPECT_EQ(CountLines("[warning] PlayerPrefs:"), 1);
}

TEST_F(PlayerPrefsTest, UnwritableFolderLogsOnceAndKeepsValues) {
    // A folder below a plain file cannot be made even by root.
    WriteText(dir + "/plain", "x");
    std::string bad = dir + "/plain/prefs";
    PlayerPrefs::Open(bad);
    World world;
    auto* probe = world.CreateObject("writer", nullptr)->AddComponent<FrameProbe>();
    // Setting a new value in each frame makes every frame's end try to save. Five failures must
    // give a single error line, and the last value, 4, must stay readable.
    probe->onUpdate = [](int frame) { PlayerPrefs::SetInt("coins", frame); };
    world.RunFrames(5);
    EXPECT_EQ(PlayerPrefs::GetInt("coins", -1), 4);
    EXPECT_EQ(CountLines("[error] PlayerPrefs:"), 1);
    EXPECT_EQ(CountLines("[warning]"), 0) << "a folder that cannot exist holds no damaged file";
    // An explicit save still reports the failure through its result, although the message is not
    // logged again.
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(CountLines("[error] PlayerPrefs:"), 1);
}

TEST_F(PlayerPrefsTest, KeysWithOddCharactersRoundTrip) {
    // The key with a zero byte needs its length of 10 (3 + 1 + 6 characters), or the string would
    // end at "nul". The empty key is a legal key as well.
    const std::vector<std::pair<std::string, int>> cases = {
        {"", 1},
        {" ", 2},
        {"with space", 3},
        {"quote\"d", 4},
        {"back\\slash", 5},
        {"new\nline\ttab\r", 6},
        {std::string("nul\0inside", 10), 7},
        {"\x01\x1f control", 8},
        {"ünïcödé ☃ 列车", 9},
        {"{}[]:,=#/..", 10},
        {std::string(2000, 'k'), 11},
        {"Level_1_mode_0", -12},
    };
    PlayerPrefs::Open(dir);
    for (const auto& [key, value] : cases) PlayerPrefs::SetInt(key, value);
    PlayerPrefs::Close();
    PlayerPrefs::Open(dir);
    // Equal counts show that no two odd keys were merged into one on their way through the file.
    EXPECT_EQ(PlayerPrefs::Keys().size(), cases.size());
    for (const auto& [key, value] : cases) {
        // Prints control characters and zero bytes in escaped form, so a failure names its key
        // readably.
        SCOPED_TRACE(testing::PrintToString(key));
        EXPECT_TRUE(PlayerPrefs::HasKey(key));
        EXPECT_EQ(PlayerPrefs::GetInt(key, INT_MIN), value);
    }
    EXPECT_EQ(CountLines("[warning]"), 0);
}

TEST_F(PlayerPrefsTest, OpenSwitchesFoldersAndSavesTheOldOne) {
    std::string other = dir + "/nested/other";
    PlayerPrefs::Open(dir);
    PlayerPrefs::SetInt("here", 1);
    // Opening another folder first saves the pending "here" to the old one, then starts from the
    // new folder's own, still empty, content.
    PlayerPrefs::Open(other);
    EXPECT_TRUE(fs::is_directory(other)) << "Open creates the folder";
    EXPECT_FALSE(PlayerPrefs::HasKey("here"));
    EXPECT_EQ(OnDisk(file, "here"), 1);
    PlayerPrefs::SetInt("there", 2);
    PlayerPrefs::DeleteAll();
    PlayerPrefs::Close();
    EXPECT_EQ(ReadText(other + "/" + PlayerPrefs::kFileName).find("there"), std::string::npos)
        << "DeleteAll is saved like any write";
    PlayerPrefs::Open(dir);
    // Only the old folder's key comes back, so nothing written in the other folder leaked into
    // this one.
    EXPECT_EQ(PlayerPrefs::Keys(), std::vector<std::string>{"here"});
}

// ---------------------------------------------------------------- data folder

class EnvGuard {
public:
    // Copies the value, because the pointer from getenv may go stale at the next setenv. The name
    // is kept only as a pointer and must outlive the guard, which a string literal does.
    explicit EnvGuard(const char* name) : name_(name) {
        if (const char* v = std::getenv(name)) old_ = v;
    }
    ~EnvGuard() {
        // An empty optional means the variable did not exist, which is not the same as existing
        // with an empty value, so it is removed again instead of being set to "".
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataDirTest, FollowsXdgDataHomeElseHome) {
    // The guards put both variables back even when an expectation fails, so later tests see the
    // real environment.
    EnvGuard xdg("XDG_DATA_HOME"), home("HOME");
    setenv("HOME", "/home/player", 1);
    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(rr::DataDir(), "/data/xdg/railrun");
    // A trailing slash must not lead to a doubled one in the result.
    setenv("XDG_DATA_HOME", "/data/xdg/", 1);
    EXPECT_EQ(rr::DataDir(), "/data/xdg/railrun");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(rr::DataDir(), "/home/player/.local/share/railrun");
    // A variable set to nothing counts as not set.
    setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(rr::DataDir(), "/home/player/.local/share/railrun");
    setenv("XDG_DATA_HOME", "relative/path", 1);
    EXPECT_EQ(rr::DataDir(), "/home/player/.local/share/railrun") << "a relative path is ignored";
}

TEST(DataDirTest, EnsureDirMakesParentsAndRefusesFiles) {
    std::string tmpl = (fs::temp_directory_path() / "rr_datadir_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    // The doubled and the trailing slash must be read as plain separators, giving the three
    // folders a, b and c.
    std::string deep = tmpl + "/a/b//c/";
    EXPECT_TRUE(rr::EnsureDir(deep));
    EXPECT_TRUE(fs::is_directory(tmpl + "/a/b/c"));
    EXPECT_TRUE(rr::EnsureDir(deep)) << "again is fine";
    WriteText(tmpl + "/file", "x");
    // Something exists at this path, but it is not a folder, so existence alone must not count as
    // success.
    EXPECT_FALSE(rr::EnsureDir(tmpl + "/file"));
    EXPECT_FALSE(rr::EnsureDir(tmpl + "/file/sub"));
    EXPECT_FALSE(rr::EnsureDir(""));
    fs::remove_all(tmpl);
}

}  // namespace
