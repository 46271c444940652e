#pragma once
// The railrun program: command line, then a headless or windowed run.

namespace rr {
/// Runs the program; returns the process exit status.
int RunApp(int argc, char** argv);
}  // namespace rr
