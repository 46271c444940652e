#pragma once
// Picks the backend for a run: the headless one, or a window backend when the build has one.
#include <memory>
#include <string>

class Backend;

namespace rr {
/// What a backend needs from the command line.
struct BackendConfig {
    bool headless = true;
    int width = 1280, height = 720;
    bool fullscreen = false;
    std::string screenshot;  ///< file to save a screenshot to at exit (windowed)
    std::string dataDir;     ///< where F12 screenshots go
};

/// Creates the backend; nullptr with a message when this build cannot provide it.
std::unique_ptr<Backend> CreateBackend(const BackendConfig& config, std::string& error);
}  // namespace rr
