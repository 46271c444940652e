/*
 * Draws the particle systems a camera can see as textured quads facing it. Draw gathers the
 * visible systems, sorts them from far to near, expands each particle into four vertices in one
 * shared array, and notes runs of quads that share a material. It then uploads the array once and
 * issues one draw per run. Init must have succeeded first, as it makes the program, the buffers
 * and the vertex array that Draw fills. The working lists are members, cleared and refilled by
 * each Draw.
 */
#include "backend/sdl/particle_pass.h"

#include <algorithm>
#include <cmath>

#include "backend/sdl/gl_shaders.h"
#include "backend/sdl/gl_state.h"
#include "engine/assets/assets.h"
#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"

namespace rr::gl {
namespace {
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

ParticlePass::~ParticlePass() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
}

bool ParticlePass::Init(std::string& error) {
    if (!program_.Build("particles", shaders::kParticleVertex, shaders::kParticleFragment, "", error)) return false;
    viewProj_ = program_.Loc("uViewProj");
    color_ = program_.Loc("uColor");
    cameraPos_ = program_.Loc("uCameraPos");
    fogColor_ = program_.Loc("uFogColor");
    fogParams_ = program_.Loc("uFogParams");
    additive_ = program_.Loc("uAdditive");
    program_.SetSampler("uMainTex", 0);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    SetVertexLayout(sizeof(Vertex), {{0, 3, GL_FLOAT, offsetof(Vertex, p)},
                                     {1, 2, GL_FLOAT, offsetof(Vertex, uv)},
                                     {2, 4, GL_UNSIGNED_BYTE, offsetof(Vertex, c)}});
    // Binding the index buffer while the vertex array is bound stores it there, so Draw need not
    // bind it again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBindVertexArray(0);
    // Stands in for systems without a material; if it is not found, Draw skips those systems.
    fallback_ = Assets::Find<Material>("particle");
    return true;
}

void ParticlePass::Draw(const ViewInfo& view, const Lighting& light, TextureCache& textures, RenderStats& stats) {
    systems_.clear();
    const unsigned mask = static_cast<unsigned>(view.cullingMask);
    for (const ParticleSystem* ps : ParticleSystem::All()) {
        if (!ps->isActiveAndEnabled() || ps->particles().empty()) continue;
        int layer = ps->gameObject()->layer;
        // A layer outside 0 to 31 counts as layer 0, since shifting by such a number would be
        // undefined.
        if (!((1u << static_cast<unsigned>(layer < 0 || layer > 31 ? 0 : layer)) & mask)) continue;
        Vec3 at = Vec3(ps->transform()->localToWorldMatrix()[3]);
        systems_.emplace_back(glm::length(at - view.position), ps);
    }
    if (systems_.empty()) return;
    // Blending needs the far systems drawn first. Order goes by each system's origin, not by
    // particle, and the stable sort keeps equally distant systems from swapping places between
    // frames.
    std::stable_sort(systems_.begin(), systems_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

    // The camera's right and up in world space (rows of the view rotation).
    Vec3 right(view.view[0][0], view.view[1][0], view.view[2][0]);
    Vec3 up(view.view[0][1], view.view[1][1], view.view[2][1]);
    vertices_.clear();
    runs_.clear();
    for (auto& [dist, ps] : systems_) {
        const Material* m = ps->material ? ps->material.get() : fallback_.get();
        if (!m) continue;
        size_t first = vertices_.size() / 4;
        Mat4 toWorld = ps->SimulationToWorld();
        for (const Particle& p : ps->particles()) {
            Vec3 c = Vec3(toWorld * Vec4(p.position, 1.0f));
            // Tested on the particle's centre, so a quad is kept or dropped whole.
            if (glm::length(c - view.position) > view.far) continue;
            float h = p.size * 0.5f;
            float a = glm::radians(p.rotation);
            float ca = std::cos(a), sa = std::sin(a);
            // Turns the camera's axes by the particle's rotation within the screen plane: at 90
            // degrees, right becomes up and up becomes minus right. Both are scaled to half the
            // size, so the quad's side equals p.size.
            Vec3 r = (right * ca + up * sa) * h;
            Vec3 u = (up * ca - right * sa) * h;
            uint8_t col[4] = {Byte(p.color.r), Byte(p.color.g), Byte(p.color.b), Byte(p.color.a)};
            const Vec3 corners[4] = {c - r - u, c + r - u, c + r + u, c - r + u};
            const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int k = 0; k < 4; ++k) {
                Vertex v;
                v.p[0] = corners[k].x, v.p[1] = corners[k].y, v.p[2] = corners[k].z;
                v.uv[0] = uvs[k][0], v.uv[1] = uvs[k][1];
                std::copy(col, col + 4, v.c);
                vertices_.push_back(v);
            }
        }
        size_t quads = vertices_.size() / 4 - first;
        if (quads == 0) continue;
        // Only neighbours in the sorted order are joined, so blending order survives: materials A,
        // A, B, A give three runs. Their quads are contiguous, because a system that added none
        // has left no vertices between them.
        if (!runs_.empty() && runs_.back().material == m)
            runs_.back().quads += quads;
        else
            runs_.push_back(Run{m, first, quads});
    }
    const size_t quads = vertices_.size() / 4;
    if (quads == 0) return;
    stats.particles += static_cast<int>(quads);

    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    if (quads > indexQuads_) {
        // Two triangles per quad, the same pattern for all; grown in steps.
        indexQuads_ = std::max<size_t>(quads, indexQuads_ * 2);
        std::vector<uint32_t> idx(indexQuads_ * 6);
        for (size_t q = 0; q < indexQuads_; ++q) {
            uint32_t b = static_cast<uint32_t>(q * 4);
            uint32_t* o = &idx[q * 6];
            // Quad 1 starts at vertex 4 and gets 4, 6, 5 and 4, 7, 6, two triangles sharing the
            // diagonal.
            o[0] = b, o[1] = b + 2, o[2] = b + 1, o[3] = b, o[4] = b + 3, o[5] = b + 2;
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                     GL_STATIC_DRAW);
    }
    program_.Use();
    glUniformMatrix4fv(viewProj_, 1, GL_FALSE, &view.viewProj[0][0]);
    glUniform3fv(cameraPos_, 1, &view.position[0]);
    glUniform3fv(fogColor_, 1, &light.fogColor[0]);
    glUniform4f(fogParams_, static_cast<float>(light.fogMode), light.fogDensity, light.fogStart, light.fogEnd);
    // Particles are hidden by nearer solid surfaces but write no depth, so they do not cut holes
    // in one another.
    BeginPass({.depthTest = true, .depthWrite = false, .blend = Blend::Alpha, .cull = false});
    glActiveTexture(GL_TEXTURE0);
    for (const Run& run : runs_) {
        const Material& m = *run.material;
        SetBlend(m.additive ? Blend::Additive : Blend::Alpha);
        glUniform4f(color_, m.color.r, m.color.g, m.color.b, m.color.a);
        glUniform1f(additive_, m.additive ? 1.0f : 0.0f);
        // Get may upload and bind on the active unit, which is why unit 0, the one the sampler
        // reads, is selected before the loop.
        glBindTexture(GL_TEXTURE_2D, textures.Get(m.mainTexture));
        // The offset is in bytes: a run starting at quad 10 begins at 10 * 6 * 4 = 240. The
        // indices there already point at vertex 40 onwards, so no base vertex is needed.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.quads * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(run.firstQuad * 6 * sizeof(uint32_t)));
        ++stats.drawCalls;
    }
    glBindVertexArray(0);
    EndPass();
}
}  // namespace rr::gl
