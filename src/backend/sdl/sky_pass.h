#pragma once
// The procedural sky behind everything: drawn after the opaque surfaces at the far plane, so only
// pixels nothing covers pay for it. The skybox material's colours, stars and clouds drive it; its
// name picks the style: "sky_night…" has a moon and stars, "…overcast…" no sun, anything else is a
// clear day with the sun where the level's light comes from.
#include <string>

#include "backend/sdl/gl_program.h"
#include "backend/sdl/render_frame.h"

class Material;

namespace rr::gl {
/// Which of the three skies a skybox material draws.
enum class SkyStyle { ClearDay = 0, Overcast = 1, Night = 2 };
/// The style a sky material's name asks for.
SkyStyle SkyStyleOf(const std::string& materialName);

/// Draws the sky of a material for a view.
class SkyPass {
public:
    SkyPass() = default;
    ~SkyPass();
    SkyPass(const SkyPass&) = delete;
    SkyPass& operator=(const SkyPass&) = delete;
    /// Builds the sky shader; false with a message.
    bool Init(std::string& error);
    /// Draws the sky where the depth buffer is still clear.
    void Draw(const Material& sky, const ViewInfo& view, const Lighting& light, float seconds, RenderStats& stats);

private:
    Program program_;
    GLint invViewProj_ = -1, zenith_ = -1, horizon_ = -1, ground_ = -1, sunDir_ = -1, sunColor_ = -1, sky_ = -1,
          fog_ = -1;
    GLuint vao_ = 0;
};
}  // namespace rr::gl
