#pragma once
// Picks the backend for a run: the headless one, or a window backend when the build has one and
// there is a display to open it on.
#include <memory>
#include <string>

class Backend;

namespace rr {
/// What a backend needs from the command line.
struct BackendConfig {
    bool headless = false;          ///< --headless was given
    double frameTime = 1.0 / 60.0;  ///< headless frame time (--dt)
    int width = 1280, height = 720;
    bool fullscreen = false;
    std::string screenshot;  ///< file to save a screenshot to at exit (windowed)
    std::string dataDir;     ///< where F12 screenshots go
};

/// The backend chosen for a run.
struct BackendChoice {
    std::unique_ptr<Backend> backend;
    bool headless = true;           ///< fixed frame time, no sleeping
    double frameTime = 1.0 / 60.0;  ///< the fixed frame time when headless
    std::string note;               ///< why a window was wanted but the run is headless (empty: no note)
};

/// True when a display is reachable (DISPLAY or WAYLAND_DISPLAY is set).
bool HasDisplay();
/// Chooses and creates the backend. Window mode falls back to headless, with a note, when this
/// build has no window backend or it cannot start; without a display the run is headless.
BackendChoice CreateBackend(const BackendConfig& config);
}  // namespace rr
