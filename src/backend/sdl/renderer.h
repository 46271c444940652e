#pragma once
// The whole picture of a frame: every live camera (lowest depth first, each in its viewport) draws
// shadows, opaque meshes, the sky, transparent meshes and particles; a multisampled picture is
// resolved, the screen effect (when one is installed) goes over it, and the canvases on top. With
// nothing in between, the cameras draw straight into the window's back buffer: on a software
// rasteriser every full-screen copy costs as much as drawing the level's ground. The screen effect
// works in place for the same reason: it copies out only the few pixels it refracts.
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
/// A pass over the finished 3D picture, before the UI (the water drops on the lens). It draws over
/// the bound framebuffer (width × height pixels), from which it may first copy what it reads; with
/// nothing to show it returns at once.
using ScreenEffect = std::function<void(int width, int height)>;

/// The forward renderer.
class Renderer {
public:
    /// Builds shaders and buffers; false with a message.
    bool Init(std::string& error);
    /// Draws the world for a window whose drawable area is width × height pixels. The picture is
    /// finished in the window's back buffer, or with `keepFrame` in an off-screen target that
    /// stays readable after it was shown (until the next frame) and that Present copies over.
    void RenderFrame(int width, int height, bool keepFrame);
    /// Puts a kept picture into the window's back buffer (nothing to do otherwise).
    void Present();
    /// Tells the renderer the back buffer was swapped: a picture finished there is gone.
    void FrameShown();
    /// The finished picture's pixels (RGBA, bottom row first, alpha 255) in a rectangle; false
    /// when there is none (nothing drawn yet, or it was finished in the back buffer and shown).
    bool ReadPixels(int x, int y, int w, int h, std::vector<uint8_t>& rgba) const;
    /// Size of the last picture.
    int width() const { return width_; }
    int height() const { return height_; }

    /// Texture uploads so far (first uploads and changes).
    long long textureUploads() const { return textures_.uploads(); }
    /// Mesh uploads so far (first uploads and changes).
    long long meshUploads() const { return meshes_.uploads(); }
    /// Counters of the last frame.
    const RenderStats& stats() const { return stats_; }
    /// Largest multisample count the context offers.
    int maxSamples() const { return maxSamples_; }
    /// The multisample count the last frame used.
    int samples() const { return samples_; }
    /// The multisample count a quality level's anti-aliasing gets on this context.
    int EffectiveSamples(int requested) const;
    /// True on a software rasteriser (llvmpipe and the like).
    bool software() const { return software_; }

    /// Installed with the window (the lens drops); empty draws no effect.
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
    RenderTarget msaa_, sceneColor_;
    GLuint sceneFbo_ = 0;  // where the cameras draw
    GLuint finalFbo_ = 0;  // where the finished picture is (0: the window's back buffer)
    bool readable_ = false;
    int width_ = 0, height_ = 0;
    RenderStats stats_;
    int maxSamples_ = 0;
    int samples_ = 0;
    bool software_ = false;
    long long frame_ = 0;
};
}  // namespace rr::gl
