#pragma once
// The whole picture of a frame: every live camera (lowest depth first, each in its viewport) draws
// shadows, opaque meshes, the sky, transparent meshes and particles into a multisampled target;
// the result is resolved, handed to the screen effect when one is installed, the canvases go on
// top, and the finished picture is copied to the window. The finished picture stays readable until
// the next frame (screenshots, tests).
#include <epoxy/gl.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "backend/sdl/gpu_cache.h"
#include "backend/sdl/particle_pass.h"
#include "backend/sdl/render_frame.h"
#include "backend/sdl/render_target.h"
#include "backend/sdl/scene_renderer.h"
#include "backend/sdl/shadow_pass.h"
#include "backend/sdl/sky_pass.h"
#include "backend/sdl/ui_renderer.h"

class Camera;

namespace rr::gl {
/// A full-screen pass over the 3D picture, before the UI (the water drops on the lens). It reads
/// `sceneTexture` and must cover every pixel of the bound framebuffer (width × height).
using ScreenEffect = std::function<void(GLuint sceneTexture, int width, int height)>;

/// The forward renderer.
class Renderer {
public:
    /// Builds shaders and buffers; false with a message.
    bool Init(std::string& error);
    /// Draws the world into the off-screen picture of width × height pixels.
    void RenderFrame(int width, int height);
    /// Copies the finished picture to the window's framebuffer (its size in pixels).
    void Present(int windowWidth, int windowHeight);
    /// The finished picture's pixels (RGBA, bottom row first, alpha 255) in a window-pixel
    /// rectangle; false when nothing was drawn yet or the rectangle is outside the picture.
    bool ReadPixels(int x, int y, int w, int h, std::vector<uint8_t>& rgba) const;
    /// Size of the finished picture.
    int width() const { return finalTarget_ ? finalTarget_->width() : 0; }
    int height() const { return finalTarget_ ? finalTarget_->height() : 0; }

    /// Counters of the last frame.
    const RenderStats& stats() const { return stats_; }
    /// Largest multisample count the context offers.
    int maxSamples() const { return maxSamples_; }
    /// The multisample count the last frame used.
    int samples() const { return samples_; }

    /// Installed by the screen-effect module; empty draws no effect.
    ScreenEffect screenEffect;

private:
    void SetUpLighting(Lighting& light) const;
    ViewInfo MakeView(const Camera& cam, int vx, int vy, int vw, int vh) const;
    void DrawCamera(const Camera& cam, int width, int height, const Lighting& base);

    MeshCache meshes_;
    TextureCache textures_;
    SceneRenderer scene_;
    ShadowPass shadows_;
    SkyPass sky_;
    ParticlePass particles_;
    UiRenderer ui_;
    RenderTarget msaa_, colorA_, colorB_;
    const RenderTarget* finalTarget_ = nullptr;
    const RenderTarget* sceneTarget_ = nullptr;
    RenderStats stats_;
    int maxSamples_ = 0;
    int samples_ = 0;
    long long frame_ = 0;
};
}  // namespace rr::gl
