#pragma once
// The sun's shadow map: an orthographic view along the sun that covers the camera's view out to
// the quality level's shadow distance. Casters are grouped by mesh and drawn instanced, depth only.
#include <vector>

#include "backend/sdl/gl_program.h"
#include "backend/sdl/render_frame.h"
#include "backend/sdl/render_target.h"

namespace rr::gl {
/// Renders the shadow map for a view and tells the surface shaders how to read it.
class ShadowPass {
public:
    /// Builds the depth shader; false with a message. On a software rasteriser the maps are smaller
    /// and packed into colour, which it reads far faster than depth textures.
    bool Init(std::string& error, bool software = false);
    /// Draws this frame's casters for the view when the quality level and the sun allow shadows,
    /// and fills the shadow fields of `light` (light.shadows stays false otherwise).
    void Render(const std::vector<FrameItem>& items, const ViewInfo& view, Lighting& light, RenderStats& stats);
    /// Texels along a side of the map for the current quality level (0: no shadows). A software
    /// rasteriser gets half the side: it pays for clearing and filling every texel each frame,
    /// while a graphics card barely notices.
    static int MapSizeForQuality(bool software = false);

private:
    Program program_;
    GLint viewProj_ = -1;
    ShadowMap map_;
    bool software_ = false;
    InstanceBuffer instances_;
    std::vector<std::pair<GpuMesh*, uint32_t>> casters_;
    std::vector<Mat4> matrices_;
};
}  // namespace rr::gl
