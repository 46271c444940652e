#pragma once
// The railrun program: command line, then a check, or a headless or windowed run.

namespace rr {
/// Unscaled seconds a headless run lasts when no limit, script quit or game quit ends it sooner.
constexpr double kDefaultHeadlessSeconds = 600;

/// Runs the program; returns the process exit status (0 fine, 1 a failed run or check, 2 bad
/// command line or script). May be called more than once in a process.
int RunApp(int argc, char** argv);
}  // namespace rr
