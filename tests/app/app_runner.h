#pragma once
// Runs the program for tests: in-process through RunApp (stdout and stderr captured), or as a
// child process of the built binary when two runs must not share a process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"

namespace apptest {
namespace fs = std::filesystem;
using json = nlohmann::json;

/// What a run left behind.
struct Result {
    int status = -1;
    std::string out, err;
};

/// Runs railrun in this process with the given arguments (the program name is added).
inline Result RunInProcess(std::vector<std::string> args) {
    args.insert(args.begin(), "railrun");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    Result r;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    r.status = rr::RunApp(static_cast<int>(args.size()), argv.data());
    std::fflush(stdout);
    std::fflush(stderr);
    r.out = ::testing::internal::GetCapturedStdout();
    r.err = ::testing::internal::GetCapturedStderr();
    return r;
}

inline std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

/// Single-quotes a word for /bin/sh.
inline std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

/// Runs the built railrun binary (next to this test program) as a child process.
inline Result RunBinary(const std::vector<std::string>& args, const fs::path& scratch) {
    fs::path exe = fs::read_symlink("/proc/self/exe").parent_path() / "railrun";
    std::string cmd = Quote(exe.string());
    for (auto& a : args) cmd += " " + Quote(a);
    fs::path outFile = scratch / "child.out", errFile = scratch / "child.err";
    cmd += " >" + Quote(outFile.string()) + " 2>" + Quote(errFile.string());
    Result r;
    int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadFile(outFile);
    r.err = ReadFile(errFile);
    return r;
}

/// A fresh scratch folder per test, removed afterwards.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("rr_app_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    /// Writes a script file in the scratch folder and returns its path.
    std::string Script(const std::string& name, const std::string& text) {
        WriteFile(dir / name, text);
        return (dir / name).string();
    }
    /// Reads a dump written in the scratch folder.
    json Dump(const std::string& name) { return json::parse(ReadFile(dir / name)); }
    /// Common arguments of a headless run whose files stay in the scratch folder.
    std::vector<std::string> Headless(std::vector<std::string> more) {
        std::vector<std::string> a = {"--headless", "--data-dir", (dir / "data").string()};
        a.insert(a.end(), more.begin(), more.end());
        return a;
    }

    fs::path dir;
};

/// The dump entry of the object at `path`, or null.
inline json ObjectAt(const json& dump, const std::string& path) {
    for (auto& o : dump["objects"])
        if (o["path"] == path) return o;
    return nullptr;
}

/// The fields of the first component of `type` on the object at `path`, or null.
inline json FieldsOf(const json& dump, const std::string& path, const std::string& type) {
    json o = ObjectAt(dump, path);
    if (o.is_null()) return nullptr;
    for (auto& c : o["components"])
        if (c["type"] == type) return c["fields"];
    return nullptr;
}

/// Number of lines in text (a final line without newline counts).
inline int LineCount(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    if (!text.empty() && text.back() != '\n') ++n;
    return n;
}
}  // namespace apptest
