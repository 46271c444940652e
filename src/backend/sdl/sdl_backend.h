#pragma once
// The window backend: an SDL2 window with an OpenGL 3.3 core context (OpenGL ES 3.0 where that is
// all there is), the forward renderer, and SDL's keyboard, mouse and touch input. F11 toggles full
// screen, F12 saves a screenshot into the data folder, and a screenshot file asked for on the
// command line is written from the last frame when the backend closes.
#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/sdl/renderer.h"
#include "backend/sdl/sdl_input.h"
#include "backend/sdl/window_backend.h"
#include "engine/core/backend.h"

namespace rr::sdl {
/// An SDL2 + OpenGL window that draws the world and feeds the engine's input.
class SdlBackend : public Backend {
public:
    /// Opens the window and its GL context; null with the reason when it cannot.
    static std::unique_ptr<SdlBackend> Create(const WindowConfig& config, std::string& reason);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    /// Reads SDL's events: input to the engine, resizes, F11, F12 and the window's close button.
    void PollInput() override;
    /// Draws the frame, takes a pending screenshot, shows the frame, then steps the sound.
    void Render() override;
    /// True once the window was closed.
    bool QuitRequested() const override { return quit_; }
    /// This backend draws.
    bool draws() const override { return true; }

    /// Saves the last drawn frame as a PNG; false with a message.
    bool SaveScreenshot(const std::string& path, std::string& error) const;
    /// Saves the last drawn frame into the screenshot folder; the file's path, or empty on error.
    std::string SaveScreenshotToFolder(std::string& error) const;
    /// Pixels of the last drawn frame (RGBA, bottom row first) in a rectangle of drawable pixels.
    bool ReadPixels(int x, int y, int w, int h, std::vector<uint8_t>& rgba) const {
        return renderer_->ReadPixels(x, y, w, h, rgba);
    }
    /// Resizes the window (window units).
    void SetWindowSize(int width, int height);
    /// Switches between a window and full screen.
    void ToggleFullscreen();
    /// True while full screen.
    bool fullscreen() const;
    /// Size of the drawable area in pixels.
    Vec2 drawableSize() const;
    /// The SDL window.
    SDL_Window* window() const { return window_; }
    /// The renderer (its counters, its screen-effect hook).
    rr::gl::Renderer& renderer() { return *renderer_; }
    const rr::gl::Renderer& renderer() const { return *renderer_; }
    /// The GL version string of the context.
    const std::string& glVersion() const { return glVersion_; }

    /// The sound module's per-frame step, run after each frame is shown (empty: no sound).
    std::function<void()> audioStep;

private:
    SdlBackend() = default;
    Vec2 windowSize() const;

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<rr::gl::Renderer> renderer_;
    InputMapper input_;
    WindowConfig config_;
    std::string glVersion_;
    bool quit_ = false;
    bool screenshotPending_ = false;
    bool videoInitialised_ = false;
};
}  // namespace rr::sdl
