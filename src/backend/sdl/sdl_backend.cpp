/*
 * Opens an SDL window with an OpenGL context, then runs each frame in two halves: PollInput turns
 * queued events into engine input, and Render draws, takes a waiting screenshot, swaps and steps
 * the sound. OpenWindow wraps Create and adds the water drop pass and the audio step, neither of
 * which can make it fail. Create fills one object step by step, so a return halfway leaves the
 * destructor to undo just what was reached. Both window and drawable sizes are in use, because
 * they differ on high-density screens.
 */
#include "backend/sdl/sdl_backend.h"

#include <epoxy/gl.h>
#include <sched.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "backend/sdl/gl_program.h"
#include "backend/sdl/screenshot.h"
#include "backend/sdl/sdl_audio.h"
#include "backend/sdl/water_drop_pass.h"
#include "engine/core/log.h"
#include "engine/input/input.h"

namespace rr::sdl {
namespace {
// A software rasteriser starts a drawing thread for every processor of the machine, also when the
// process may only run on a few of them (a container's or a CI job's share): twice as many threads
// as processors slow it down by a fifth. Unless told otherwise, it gets one per usable processor.
void MatchRasteriserThreadsToProcessors() {
    // With a mask of 4 processors and hardware_concurrency at 16, this sets the variable to 4. A
    // failed mask query, or a concurrency of 0 (unknown), sets nothing. The last argument of
    // setenv, 0, keeps a value the user has already set.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return;
    const int usable = CPU_COUNT(&set);
    if (usable > 0 && usable < static_cast<int>(std::thread::hardware_concurrency()))
        setenv("LP_NUM_THREADS", std::to_string(usable).c_str(), 0);
}

// Asks for a context of one API and version; true when the window and context exist.
bool TryContext(SDL_Window*& window, SDL_GLContext& context, const WindowConfig& config, bool es, std::string& why) {
    // SDL keeps these attributes between calls, so each attempt starts again from the defaults.
    // They must be set before the window is created, because SDL chooses its pixel format from
    // them.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Multisampling, when a quality level asks for it, happens in an off-screen target.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                              config.height, flags);
    if (!window) {
        why = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    context = SDL_GL_CreateContext(window);
    // Both handles are null again after any failure, so the next attempt and the destructor never
    // meet a dead one.
    if (!context) {
        why = std::string(es ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        window = nullptr;
        return false;
    }
    SDL_GL_MakeCurrent(window, context);
    // epoxy asks the current context, hence MakeCurrent first. It returns ten times the major
    // version plus the minor: 33 is 3.3, and a 21 would be reported as "2.1".
    int version = epoxy_gl_version();
    if (version < (es ? 30 : 33)) {
        why = "the OpenGL context is version " + std::to_string(version / 10) + "." + std::to_string(version % 10) +
              (es ? ", OpenGL ES 3.0 is needed" : ", 3.3 is needed");
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        context = nullptr;
        window = nullptr;
        return false;
    }
    return true;
}
}  // namespace

std::unique_ptr<Backend> OpenWindow(const WindowConfig& config, std::string& reason) {
    auto window = SdlBackend::Create(config, reason);
    if (!window) return nullptr;
    // A failed pass is only logged; the window is still returned.
    if (std::string why; !gl::InstallWaterDropPass(window->renderer(), why)) Debug::LogError(why);
    // Without a sound device the game plays on silently (SdlAudio logs why).
    auto audio = std::make_shared<SdlAudio>();
    // The lambda holds a shared_ptr, so the audio object lives as long as audioStep does. If open
    // fails, nothing keeps it and it goes when this function ends.
    if (audio->open()) window->audioStep = [audio] { audio->Update(); };
    return window;
}

std::unique_ptr<SdlBackend> SdlBackend::Create(const WindowConfig& config, std::string& reason) {
    // The constructor is private, so make_unique cannot be used here.
    std::unique_ptr<SdlBackend> b(new SdlBackend());
    b->config_ = config;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        reason = std::string("SDL video did not start: ") + SDL_GetError();
        return nullptr;
    }
    // Set only after SDL started, so the destructor never quits a subsystem that this object did
    // not start.
    b->videoInitialised_ = true;
    // Done before the first context exists, since the rasteriser reads the variable when it starts
    // up.
    MatchRasteriserThreadsToProcessors();
    std::string whyCore, whyEs;
    // Desktop core is tried first and ES only when that fails. The shader dialect has to match the
    // context, so it is set before the renderer's Init. If both fail, the reason carries both
    // messages.
    if (TryContext(b->window_, b->context_, config, false, whyCore)) {
        gl::SetShaderDialectEs(false);
    } else if (TryContext(b->window_, b->context_, config, true, whyEs)) {
        gl::SetShaderDialectEs(true);
    } else {
        reason = whyCore + "; " + whyEs;
        return nullptr;
    }
    // The swap interval belongs to the current context, which TryContext has left current.
    SDL_GL_SetSwapInterval(config.vsync ? 1 : 0);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    b->glVersion_ = std::string(version ? version : "?") + " (" + (renderer ? renderer : "?") + ")";
    b->renderer_ = std::make_unique<gl::Renderer>();
    std::string error;
    if (!b->renderer_->Init(error)) {
        reason = "the renderer did not start: " + error;
        return nullptr;
    }
    // Gives the engine a valid size before the first PollInput.
    Input::screenSize = b->drawableSize();
    Debug::Log("window " + std::to_string(config.width) + "x" + std::to_string(config.height) + ", OpenGL " +
               b->glVersion_);
    return b;
}

// The order matters: the exit screenshot needs the renderer, the renderer's GL objects need the
// context, the context goes before its window, and SDL's video goes last.
SdlBackend::~SdlBackend() {
    if (renderer_ && !config_.screenshotAtExit.empty()) {
        std::string error;
        if (SaveScreenshot(config_.screenshotAtExit, error))
            Debug::Log("screenshot saved to " + config_.screenshotAtExit);
        else
            Debug::LogError("screenshot not saved: " + error);
    }
    // GL deletions act on whichever context is current, so this one is made current first.
    if (context_ && window_) SDL_GL_MakeCurrent(window_, context_);
    renderer_.reset();  // its GL objects go while the context still exists
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoInitialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Vec2 SdlBackend::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return Vec2(static_cast<float>(w), static_cast<float>(h));
}

// Can exceed windowSize: a 1280x720 window on a screen with double density may have 2560x1440
// pixels to draw.
Vec2 SdlBackend::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return Vec2(static_cast<float>(w), static_cast<float>(h));
}

void SdlBackend::PollInput() {
    SDL_Event e;
    // Read once per call and again on a resize, so later events in the same batch are scaled with
    // the new size.
    Vec2 win = windowSize(), px = drawableSize();
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                    win = windowSize();
                    px = drawableSize();
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    input_.ReleaseAll();
                } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    quit_ = true;
                }
                break;
            case SDL_KEYDOWN:
                // Ignoring repeats stops a held F11 from flipping back and forth. Both keys still
                // go on to Handle, so the game sees them too.
                if (!e.key.repeat && e.key.keysym.sym == SDLK_F11) ToggleFullscreen();
                // Only a flag, because the picture has to come from a drawn frame; Render takes
                // it.
                if (!e.key.repeat && e.key.keysym.sym == SDLK_F12) screenshotPending_ = true;
                input_.Handle(e, win, px);
                break;
            default:
                input_.Handle(e, win, px);
                break;
        }
    }
    // Repeated after the loop, as F11 may have changed the size without its resize event having
    // been read yet.
    Input::screenSize = drawableSize();
}

void SdlBackend::Render() {
    Vec2 size = drawableSize();
    int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    // The frame is kept when an exit screenshot is wanted, because the destructor reads it after
    // the last Present. F12 does not need this flag: its shot is read below, before Present.
    renderer_->RenderFrame(w, h, config_.keepLastFrame || !config_.screenshotAtExit.empty());
    if (screenshotPending_) {
        // Cleared before the attempt, so a failure is logged once and not retried every frame.
        screenshotPending_ = false;
        std::string error;
        std::string path = SaveScreenshotToFolder(error);
        if (path.empty())
            Debug::LogError("screenshot not saved: " + error);
        else
            Debug::Log("screenshot saved to " + path);
    }
    renderer_->Present();
    SDL_GL_SwapWindow(window_);
    renderer_->FrameShown();
    // Calling an empty std::function would throw, so a window without sound skips it.
    if (audioStep) audioStep();
}

bool SdlBackend::SaveScreenshot(const std::string& path, std::string& error) const {
    std::vector<uint8_t> rgba;
    // The size comes from the renderer and not from the window, which may have been resized since
    // that frame.
    const int w = renderer_->width(), h = renderer_->height();
    if (!renderer_->ReadPixels(0, 0, w, h, rgba)) {
        error = "no frame to read (nothing drawn yet, or the window does not keep its frames)";
        return false;
    }
    return WritePng(path, w, h, rgba, error);
}

std::string SdlBackend::SaveScreenshotToFolder(std::string& error) const {
    std::string path = NewScreenshotPath(config_.screenshotDir);
    return SaveScreenshot(path, error) ? path : std::string();
}

void SdlBackend::SetWindowSize(int width, int height) {
    SDL_SetWindowSize(window_, width, height);
    // Updated at once for code that runs before the next PollInput, which reads it again in case
    // the system applies the size later.
    Input::screenSize = drawableSize();
}

void SdlBackend::ToggleFullscreen() {
    SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// SDL_WINDOW_FULLSCREEN_DESKTOP includes the bit of SDL_WINDOW_FULLSCREEN, so the nonzero test is
// true for either kind of full screen.
bool SdlBackend::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }
}  // namespace rr::sdl
