#pragma once
// The window backend as the program sees it: what a window opens with and how to open one. Free
// of SDL and GL headers, so the program's backend choice needs neither.
#include <memory>
#include <string>

class Backend;

namespace rr::sdl {
/// What the window is opened with.
struct WindowConfig {
    int width = 1280, height = 720;  ///< window size in window units
    bool fullscreen = false;         ///< full screen at the desktop's resolution
    bool hidden = false;             ///< no window shown (tests on a real display)
    bool vsync = false;              ///< wait for the display's refresh (the game caps its own rate)
    std::string title = "railrun";
    std::string screenshotAtExit;  ///< PNG written from the last frame when the backend closes
    std::string screenshotDir;     ///< where F12 screenshots go
    bool keepLastFrame = false;    ///< keep each frame readable after it is shown (tests; costs a copy)
};

/// Opens the window backend (window, GL context, renderer, input and the sound step); null with
/// the reason when it cannot.
std::unique_ptr<Backend> OpenWindow(const WindowConfig& config, std::string& reason);
}  // namespace rr::sdl
