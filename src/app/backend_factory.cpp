/*
 * Tries a window first, when one is wanted, a display variable is set and the build can open one;
 * otherwise the run ends up with the headless backend. A window that could not be had leaves its
 * reason in the note, while a run without a display goes headless with the note empty.
 */
#include "app/backend_factory.h"

#include <cstdlib>

#include "backend/headless/headless_backend.h"
#ifdef RR_HAVE_WINDOW
#include "backend/sdl/window_backend.h"
#endif

namespace rr {
namespace {
// A variable set to an empty string counts as unset.
bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

#ifdef RR_HAVE_WINDOW
// The window backend's entry point. It opens the window and its devices; nullptr with a reason
// when it cannot.
std::unique_ptr<Backend> CreateWindowBackend(const BackendConfig& config, std::string& reason) {
    sdl::WindowConfig wc;
    wc.width = config.width;
    wc.height = config.height;
    wc.fullscreen = config.fullscreen;
    wc.screenshotAtExit = config.screenshot;
    wc.screenshotDir = config.dataDir;
    return sdl::OpenWindow(wc, reason);
}
#endif
}  // namespace

bool HasDisplay() { return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY"); }

BackendChoice CreateBackend(const BackendConfig& config) {
    BackendChoice choice;
    if (!config.headless && HasDisplay()) {
#ifdef RR_HAVE_WINDOW
        std::string reason;
        if (auto window = CreateWindowBackend(config, reason)) {
            choice.backend = std::move(window);
            choice.headless = false;
            return choice;
        }
        choice.note = reason + "; running headless";
#else
        choice.note = "this build has no window backend; running headless";
#endif
    }
    auto headless = std::make_unique<HeadlessBackend>(config.frameTime);
    // Read before the move below empties the pointer; the choice reports the backend's own frame
    // time.
    choice.frameTime = headless->frameTime();
    choice.backend = std::move(headless);
    choice.headless = true;
    return choice;
}
}  // namespace rr
