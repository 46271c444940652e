#pragma once
// Rain on the lens, drawn: the drops of every live lens-drop source go over the view of its camera
// (the whole window when the effect's object has no camera) once the 3D picture is finished and
// before the UI. Only the squares under the drops are copied out of the picture to be refracted,
// so a dry lens costs nothing and a wet one a few dozen small copies and quads.
#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/sdl/gl_program.h"
#include "backend/sdl/render_frame.h"
#include "engine/render/lens_drops.h"

namespace rr::gl {
class Renderer;

/// Draws the lens drops over the picture in the bound framebuffer.
class WaterDropPass {
public:
    WaterDropPass() = default;
    ~WaterDropPass();
    WaterDropPass(const WaterDropPass&) = delete;
    WaterDropPass& operator=(const WaterDropPass&) = delete;

    /// Builds the shader and buffers; false with a message.
    bool Init(std::string& error);
    /// Draws the drops of every live effect whose camera is drawn over the picture of the bound
    /// framebuffer (width × height pixels), reading the picture under them first.
    void Draw(int width, int height);
    /// Drops drawn by the last Draw.
    int dropsDrawn() const { return dropsDrawn_; }

private:
    struct Vertex {
        float x, y;            // window pixels
        float lx, ly;          // -1..1 across the drop
        float cx, cy, radius;  // centre and radius in pixels
        float opacity, phase;
    };
    bool EnsureCopy(int width, int height);
    void DrawEffect(const LensDropsView& fx, const PixelRect& view);

    Program program_;
    GLint screen_ = -1, clamp_ = -1, tint_ = -1, time_ = -1;
    GLuint vao_ = 0, vbo_ = 0, copy_ = 0;
    int copyWidth_ = 0, copyHeight_ = 0;
    GLint copyFormat_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<LensDropsView> views_;  // this frame's sources, kept to reuse their storage
    int dropsDrawn_ = 0;
};

/// Builds a water-drop pass and installs it as the renderer's screen effect (the renderer keeps
/// it); null, with nothing installed and a message, when its shader does not build.
std::shared_ptr<WaterDropPass> InstallWaterDropPass(Renderer& renderer, std::string& error);
}  // namespace rr::gl
