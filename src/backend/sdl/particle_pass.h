#pragma once
// Particles as camera-facing quads. The engine simulates them; here each live particle becomes
// four vertices in world space, systems are drawn far to near, and neighbouring systems that share
// a material share one draw.
#include <epoxy/gl.h>

#include <vector>

#include "backend/sdl/gl_program.h"
#include "backend/sdl/gpu_cache.h"
#include "backend/sdl/render_frame.h"

class ParticleSystem;
class Material;

namespace rr::gl {
/// Draws every live particle system a view sees.
class ParticlePass {
public:
    ParticlePass() = default;
    ~ParticlePass();
    ParticlePass(const ParticlePass&) = delete;
    ParticlePass& operator=(const ParticlePass&) = delete;

    /// Builds the particle shader and buffers; false with a message.
    bool Init(std::string& error);
    /// Draws the particles (depth tested, not written).
    void Draw(const ViewInfo& view, const Lighting& light, TextureCache& textures, RenderStats& stats);

private:
    struct Vertex {
        float p[3];
        float uv[2];
        uint8_t c[4];
    };
    struct Run {
        const Material* material;
        size_t firstQuad, quads;
    };
    Program program_;
    GLint viewProj_ = -1, color_ = -1, cameraPos_ = -1, fogColor_ = -1, fogParams_ = -1, additive_ = -1;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    size_t indexQuads_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<Run> runs_;
    std::vector<std::pair<float, const ParticleSystem*>> systems_;
    std::shared_ptr<Material> fallback_;
};
}  // namespace rr::gl
