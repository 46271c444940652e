#pragma once
// The procedural sky behind everything: drawn after the opaque surfaces at the far plane, so only
// pixels nothing covers pay for it. The skybox material's colours, stars and clouds drive it; its
// name picks the style: "sky_night…" has a moon and stars, "…overcast…" clouds and no sun, anything
// else is a clear day with the sun where the level's light comes from. Each combination of sun,
// moon, stars and clouds is its own shader, compiled on first use.
#include <map>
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

    /// Compiles the clear-day sky; false with a message.
    bool Init(std::string& error);
    /// Draws the sky where the depth buffer is still clear.
    void Draw(const Material& sky, const ViewInfo& view, const Lighting& light, float seconds, RenderStats& stats);

private:
    enum : int { kSun = 1, kMoon = 2, kStars = 4, kClouds = 8 };
    struct SkyProgram {
        Program program;
        bool ok = false;
        GLint invViewProj = -1, zenith = -1, horizon = -1, ground = -1, sunDir = -1, sunColor = -1, sky = -1, fog = -1;
    };
    SkyProgram* ProgramFor(int variant, std::string& error);

    std::map<int, SkyProgram> programs_;
    GLuint vao_ = 0;
};
}  // namespace rr::gl
