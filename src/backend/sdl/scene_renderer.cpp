#include "backend/sdl/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include "backend/sdl/gl_shaders.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/assets.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

namespace rr::gl {
namespace {
bool IsTransparent(const Material& m) {
    return m.transparent || m.additive || m.kind == MaterialKind::Particle;
}

Vec3 Rgb(const Color& c) { return Vec3(c.r, c.g, c.b); }
}  // namespace

bool SceneRenderer::Init(std::string& error) {
    const char* defines[kVariantCount] = {"", "#define LIT 1\n", "#define LIT 1\n#define SHADOWS 1\n",
                                          "#define LIT 1\n#define SHADOWS 1\n#define SOFT_SHADOWS 1\n"};
    const char* names[kVariantCount] = {"unlit", "lit", "lit+shadows", "lit+soft shadows"};
    for (int v = 0; v < kVariantCount; ++v) {
        SurfaceProgram& s = programs_[v];
        if (!s.program.Build(names[v], shaders::kSurfaceVertex, shaders::kSurfaceFragment, defines[v], error))
            return false;
        const Program& p = s.program;
        s.viewProj = p.Loc("uViewProj");
        s.uvTransform = p.Loc("uUvTransform");
        s.color = p.Loc("uColor");
        s.emission = p.Loc("uEmission");
        s.cameraPos = p.Loc("uCameraPos");
        s.fogColor = p.Loc("uFogColor");
        s.fogParams = p.Loc("uFogParams");
        s.lightDir = p.Loc("uLightDir");
        s.lightColor = p.Loc("uLightColor");
        s.ambient = p.Loc("uAmbient");
        s.smoothness = p.Loc("uSmoothness");
        s.shadowMatrix = p.Loc("uShadowMatrix");
        s.shadowNormalOffset = p.Loc("uShadowNormalOffset");
        s.shadowParams = p.Loc("uShadowParams");
        p.SetSampler("uMainTex", 0);
        p.SetSampler("uShadowMap", 1);
    }
    fallback_ = Assets::Find<Material>("default");
    if (!fallback_) fallback_ = std::make_shared<Material>();
    return true;
}

void SceneRenderer::Gather(MeshCache& meshes) {
    items_.clear();
    for (MeshRenderer* r : MeshRenderer::All()) {
        if (!r->isActiveAndEnabled() || !r->mesh) continue;
        GpuMesh* g = meshes.Get(r->mesh);
        if (!g) continue;
        FrameItem it;
        it.renderer = r;
        it.mesh = g;
        it.model = r->transform()->localToWorldMatrix();
        Vec3 localCenter = (g->boundsMin + g->boundsMax) * 0.5f;
        Vec3 half = (g->boundsMax - g->boundsMin) * 0.5f;
        it.center = Vec3(it.model * Vec4(localCenter, 1.0f));
        float sx = glm::length(Vec3(it.model[0])), sy = glm::length(Vec3(it.model[1])),
              sz = glm::length(Vec3(it.model[2]));
        it.radius = glm::length(half * Vec3(sx, sy, sz));
        int layer = r->gameObject()->layer;
        it.layerBit = 1u << static_cast<unsigned>(layer < 0 || layer > 31 ? 0 : layer);
        items_.push_back(it);
    }
}

int SceneRenderer::VariantFor(const Material& m, const Lighting& light) const {
    if (m.kind != MaterialKind::Lit) return kUnlit;
    if (!light.shadows) return kLit;
    return light.softShadows ? kLitSoftShadows : kLitShadows;
}

void SceneRenderer::Prepare(const ViewInfo& view) {
    draws_.clear();
    transparent_.clear();
    groups_.clear();
    matrices_.clear();
    // Variant choice needs the lighting, which the caller fixes before drawing; here the lit
    // family is marked and resolved when drawing.
    const unsigned mask = static_cast<unsigned>(view.cullingMask);
    for (uint32_t i = 0; i < items_.size(); ++i) {
        const FrameItem& it = items_[i];
        if (!(it.layerBit & mask)) continue;
        float dist = glm::length(it.center - view.position);
        if (dist - it.radius > view.far) continue;
        if (!view.frustum.Intersects(it.center, it.radius)) continue;
        const MeshRenderer* r = it.renderer;
        const int subs = static_cast<int>(it.mesh->subMeshes.size());
        for (int s = 0; s < subs; ++s) {
            const Material* m = nullptr;
            if (r->materials.empty())
                m = fallback_.get();
            else if (s < static_cast<int>(r->materials.size()))
                m = r->materials[static_cast<size_t>(s)].get();
            if (!m || it.mesh->subMeshes[static_cast<size_t>(s)].count == 0) continue;
            DrawRef d{m->renderQueue, m->kind == MaterialKind::Lit ? 1 : 0, m, it.mesh, s, r->receiveShadows,
                      dist, i};
            (IsTransparent(*m) ? transparent_ : draws_).push_back(d);
        }
    }
    std::sort(draws_.begin(), draws_.end(), [](const DrawRef& a, const DrawRef& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.variant != b.variant) return a.variant < b.variant;
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.subMesh != b.subMesh) return a.subMesh < b.subMesh;
        return a.receive < b.receive;
    });
    for (size_t i = 0; i < draws_.size();) {
        size_t j = i + 1;
        while (j < draws_.size() && draws_[j].material == draws_[i].material && draws_[j].mesh == draws_[i].mesh &&
               draws_[j].subMesh == draws_[i].subMesh && draws_[j].receive == draws_[i].receive &&
               draws_[j].queue == draws_[i].queue)
            ++j;
        groups_.push_back(Group{i, j - i, matrices_.size()});
        for (size_t k = i; k < j; ++k) matrices_.push_back(items_[draws_[k].item].model);
        i = j;
    }
    std::stable_sort(transparent_.begin(), transparent_.end(), [](const DrawRef& a, const DrawRef& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        return a.distance > b.distance;
    });
    transparentOffset_ = matrices_.size();
    for (const DrawRef& d : transparent_) matrices_.push_back(items_[d.item].model);
    if (!matrices_.empty()) instances_.Upload(matrices_);
}

void SceneRenderer::BeginProgram(int variant, const ViewInfo& view, const Lighting& light) {
    if (variant == currentVariant_) return;
    currentVariant_ = variant;
    SurfaceProgram& s = programs_[variant];
    s.program.Use();
    glUniformMatrix4fv(s.viewProj, 1, GL_FALSE, &view.viewProj[0][0]);
    glUniform3fv(s.cameraPos, 1, &view.position[0]);
    glUniform3fv(s.fogColor, 1, &light.fogColor[0]);
    glUniform4f(s.fogParams, static_cast<float>(light.fogMode), light.fogDensity, light.fogStart, light.fogEnd);
    if (variant == kUnlit) return;
    glUniform3fv(s.lightDir, 1, &light.toLight[0]);
    Vec3 lc = light.hasSun ? light.lightColor : Vec3(0);
    glUniform3fv(s.lightColor, 1, &lc[0]);
    glUniform3fv(s.ambient, 1, &light.ambient[0]);
    if (variant == kLit) return;
    glUniformMatrix4fv(s.shadowMatrix, 1, GL_FALSE, &light.shadowMatrix[0][0]);
    glUniform1f(s.shadowNormalOffset, light.shadowNormalOffset);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, light.shadowTexture);
    glActiveTexture(GL_TEXTURE0);
}

void SceneRenderer::ApplyMaterial(const Material& m, const DrawRef& d, const Lighting& light, TextureCache& textures) {
    SurfaceProgram& s = programs_[currentVariant_];
    glUniform4f(s.color, m.color.r, m.color.g, m.color.b, m.color.a);
    glUniform4f(s.uvTransform, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                m.mainTextureOffset.y);
    Vec3 e = Rgb(m.emission);
    glUniform3fv(s.emission, 1, &e[0]);
    if (currentVariant_ != kUnlit) glUniform1f(s.smoothness, rr::Clamp01(m.smoothness));
    if (currentVariant_ >= kLitShadows)
        glUniform4f(s.shadowParams, light.shadowTexel, light.shadowFadeStart, light.shadowFadeEnd,
                    d.receive ? 1.0f : 0.0f);
    glBindTexture(GL_TEXTURE_2D, textures.Get(m.mainTexture));
    if (m.doubleSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
}

void SceneRenderer::DrawGroup(const DrawRef& d, size_t instanceOffset, size_t count, RenderStats& stats) {
    const SubMesh& sm = d.mesh->subMeshes[static_cast<size_t>(d.subMesh)];
    MeshCache::BindInstances(*d.mesh, instances_.id(), instanceOffset * sizeof(Mat4));
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sm.count), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<size_t>(sm.start) * sizeof(uint32_t)),
                            static_cast<GLsizei>(count));
    ++stats.drawCalls;
    stats.instances += static_cast<int>(count);
    stats.triangles += static_cast<long long>(sm.count / 3) * static_cast<long long>(count);
}

void SceneRenderer::DrawOpaque(const ViewInfo& view, const Lighting& light, TextureCache& textures,
                               RenderStats& stats) {
    if (groups_.empty()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    currentVariant_ = -1;
    const Material* current = nullptr;
    bool currentReceive = false;
    for (const Group& g : groups_) {
        const DrawRef& d = draws_[g.first];
        int variant = VariantFor(*d.material, light);
        bool changed = variant != currentVariant_;
        BeginProgram(variant, view, light);
        if (changed || d.material != current || d.receive != currentReceive) {
            ApplyMaterial(*d.material, d, light, textures);
            current = d.material;
            currentReceive = d.receive;
        }
        DrawGroup(d, g.instanceOffset, g.count, stats);
    }
    glBindVertexArray(0);
    glEnable(GL_CULL_FACE);
}

void SceneRenderer::DrawTransparent(const ViewInfo& view, const Lighting& light, TextureCache& textures,
                                    RenderStats& stats) {
    if (transparent_.empty()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    currentVariant_ = -1;
    for (size_t i = 0; i < transparent_.size(); ++i) {
        const DrawRef& d = transparent_[i];
        const Material& m = *d.material;
        if (m.additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        BeginProgram(VariantFor(m, light), view, light);
        ApplyMaterial(m, d, light, textures);
        DrawGroup(d, transparentOffset_ + i, 1, stats);
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}
}  // namespace rr::gl
