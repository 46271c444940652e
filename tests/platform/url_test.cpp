// The link opener: only http(s) links, started without a shell, nothing opened when headless.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/carried_state_guard.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "platform/url/url_opener.h"

namespace {
namespace fs = std::filesystem;

// Stands in for xdg-open: writes its argument count and each argument on a line of its own.
class UrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("rr_url_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        record = dir / "args.txt";
        fs::path script = dir / "fake-open";
        // The script writes to a temporary name and renames it at the end, so the record appears
        // only when complete. WaitForArgs relies on this, as it starts reading once the path
        // exists.
        std::ofstream(script) << "#!/bin/sh\n"
                              << "out='" << record.string() << "'\n"
                              << "printf '%s\\n' \"$#\" > \"$out.tmp\"\n"
                              << "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.tmp\"; done\n"
                              << "mv \"$out.tmp\" \"$out\"\n";
        // Adds the execute permission, without which the script could not be started as a program.
        fs::permissions(script, fs::perms::owner_all);
        UrlOpener::SetProgram(script.string());
        // In headless mode Open only logs the link, so the script would not run and no record
        // would appear.
        Application::isHeadless = false;
    }
    void TearDown() override { fs::remove_all(dir); }
    // The recorded arguments once the fake opener has run (empty if it did not within 10 s).
    std::vector<std::string> WaitForArgs() {
        for (int i = 0; i < 1000 && !fs::exists(record); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::vector<std::string> lines;
        std::ifstream in(record);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        // Removed after reading, so a test that opens several links waits for a new record each
        // time and does not read the previous one.
        fs::remove(record);
        return lines;
    }
    bool LoggedErrorAbout(const std::string& text) const {
        // Needs both the error prefix at the start of a line and the text somewhere in that same
        // line; info lines that mention the text do not count.
        for (auto& l : Debug::Lines())
            if (l.rfind("[error] ", 0) == 0 && l.find(text) != std::string::npos) return true;
        return false;
    }
    fs::path dir, record;
    rrtest::CarriedStateGuard carried;  // a fresh start for every test
};

TEST_F(UrlOpenerTest, OpensHttpLinksAsOneArgumentWithoutAShell) {
    // Shell metacharacters a link may legally hold: a shell would split, substitute or unquote them.
    const std::vector<std::string> links = {
        "https://example.com/privacy",
        "HTTP://Example.com:8080/path?q=1&r=2#top",
        "https://example.com/a;b&c=$(id)'q'*",
        "http://example.com/x;rm%20-rf%20~",
    };
    for (const std::string& url : links) {
        std::string why;
        ASSERT_TRUE(UrlOpener::IsAllowed(url, &why)) << url << ": " << why;
        ASSERT_TRUE(UrlOpener::Open(url)) << url;
        std::vector<std::string> args = WaitForArgs();
        // One line for the count and one for the link. A link split at a space or a semicolon
        // would give a higher count and more lines.
        ASSERT_EQ(args.size(), 2u) << url;
        EXPECT_EQ(args[0], "1") << url;
        EXPECT_EQ(args[1], url);
    }
    // Application::OpenURL goes through the same opener.
    Application::OpenURL("https://example.com/more-games");
    std::vector<std::string> args = WaitForArgs();
    ASSERT_EQ(args.size(), 2u);
    // Only the recorded argument is checked here, which is enough to show that the program set in
    // SetUp was used.
    EXPECT_EQ(args[1], "https://example.com/more-games");
}

TEST_F(UrlOpenerTest, RefusesAnythingButWellFormedHttpLinks) {
    const std::vector<std::string> refused = {
        "",
        "http://x; rm -rf ~",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "ftp://example.com/file",
        "mailto:someone@example.com",
        "-h",
        "https:example.com",
        "http://",
        "https:///path",
        "http://exa mple.com",
        "https://example.com/\nnext",
        "https://example.com/\"quoted\"",
        "https://example.com/`id`",
        "https://ex\xc3\xa4mple.com/",
        "https://example.com/" + std::string(3000, 'a'),
        " https://example.com",
    };
    for (const std::string& url : refused) {
        // Emptied for each link, so an error logged for an earlier one cannot satisfy the check
        // below.
        Debug::ClearLines();
        EXPECT_FALSE(UrlOpener::IsAllowed(url)) << url;
        EXPECT_FALSE(UrlOpener::Open(url)) << url;
        EXPECT_TRUE(LoggedErrorAbout("OpenURL refused")) << url;
        // One of the refused links contains a line break. It must not reach the log as it is, or
        // one message would look like two.
        for (auto& l : Debug::Lines()) EXPECT_EQ(l.find('\n'), std::string::npos) << "log line broken by " << url;
    }
    // A program started by mistake would need a moment to write its record, so checking at once
    // could miss it. One wait after the loop covers all the links.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(record)) << "a refused link started the opener";
}

TEST_F(UrlOpenerTest, HeadlessLogsTheLinkAndOpensNothing) {
    Application::isHeadless = true;
    // Returns true although no program runs: in headless mode, logging an allowed link counts as
    // success.
    EXPECT_TRUE(UrlOpener::Open("https://example.com/rate"));
    EXPECT_TRUE(Debug::HasLine("[info] OpenURL (headless): https://example.com/rate"));
    // The link check applies in headless mode as well, so the result does not depend on whether a
    // program could be started.
    EXPECT_FALSE(UrlOpener::Open("file:///etc/passwd"));  // refused all the same
    EXPECT_TRUE(LoggedErrorAbout("file:///etc/passwd"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(record));
}

TEST_F(UrlOpenerTest, MissingOpenerIsAnErrorNotACrash) {
    // A path inside the test's own folder that nothing creates, so starting it is bound to fail.
    UrlOpener::SetProgram((dir / "no-such-program").string());
    // The link itself is allowed, so false here reports the failed start. The caller learns of it
    // from the return value as well as from the log.
    EXPECT_FALSE(UrlOpener::Open("https://example.com/"));
    EXPECT_TRUE(LoggedErrorAbout("could not start"));
}
}  // namespace
