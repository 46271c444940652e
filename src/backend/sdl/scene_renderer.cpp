/*
 * Turns live mesh renderers into GL draw calls in steps that depend on each other's results.
 * Gather fills items_ once, then for each view Prepare rebuilds draws_, groups_ and transparent_
 * and uploads a single matrix buffer, which DrawOpaque and DrawTransparent read by offset. Both
 * draw passes go through BeginProgram, ApplyMaterial and DrawGroup in that order, and share
 * current_ and currentVariant_ to avoid binding a program twice. The lists hold raw pointers and
 * indices, so renderers, materials and meshes must outlive the draws, and a view must be drawn
 * before the next Prepare.
 */
#include "backend/sdl/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include "backend/sdl/gl_shaders.h"
#include "backend/sdl/gl_state.h"
#include "engine/assets/assets.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

namespace rr::gl {
namespace {
// Decides which list a surface joins in Prepare: particles count as transparent even when neither
// flag is set.
bool IsTransparent(const Material& m) { return m.transparent || m.additive || m.kind == MaterialKind::Particle; }

Vec3 Rgb(const Color& c) { return Vec3(c.r, c.g, c.b); }
}  // namespace

// Looks a variant up, building it on first request. A failed build stays in the map with ok false,
// so later requests return null without compiling or logging again. Map nodes do not move on
// insertion, so current_ stays valid as variants are added.
SceneRenderer::SurfaceProgram* SceneRenderer::ProgramFor(int variant) {
    auto it = programs_.find(variant);
    if (it != programs_.end()) return it->second.ok ? &it->second : nullptr;
    SurfaceProgram& s = programs_[variant];
    std::string defines;
    if (variant & kLit) defines += "#define LIT 1\n";
    if (variant & kShadows) defines += "#define SHADOWS 1\n";
    if (variant & kSoftShadows) defines += "#define SOFT_SHADOWS 1\n";
    if (variant & kPackedShadows) defines += "#define PACKED_SHADOWS 1\n";
    if (variant & kTextured) defines += "#define TEXTURED 1\n";
    // Fog mode sits in bits 4 and 5: variant 41 (32 + 8 + 1) is lit, textured and gives FOG 2.
    defines += "#define FOG " + std::to_string((variant >> kFogShift) & 3) + "\n";
    std::string error;
    if (!s.program.Build("surface variant " + std::to_string(variant), shaders::kSurfaceVertex,
                         shaders::kSurfaceFragment, defines, error)) {
        Debug::LogError(error);
        lastError_ = error;
        return nullptr;
    }
    const Program& p = s.program;
    s.viewProj = p.Loc("uViewProj");
    s.uvTransform = p.Loc("uUvTransform");
    s.color = p.Loc("uColor");
    s.emission = p.Loc("uEmission");
    s.cameraPos = p.Loc("uCameraPos");
    s.cameraForward = p.Loc("uCameraForward");
    s.fogColor = p.Loc("uFogColor");
    s.fogParams = p.Loc("uFogParams");
    s.lightDir = p.Loc("uLightDir");
    s.lightColor = p.Loc("uLightColor");
    s.ambient = p.Loc("uAmbient");
    s.smoothness = p.Loc("uSmoothness");
    s.twoSided = p.Loc("uTwoSided");
    s.shadowMatrix = p.Loc("uShadowMatrix");
    s.shadowNormalOffset = p.Loc("uShadowNormalOffset");
    s.shadowFade = p.Loc("uShadowFade");
    s.shadowParams = p.Loc("uShadowParams");
    // These unit numbers must match the texture units that ApplyMaterial (0) and BeginProgram (1)
    // bind to.
    p.SetSampler("uMainTex", 0);
    p.SetSampler("uShadowMap", 1);
    s.ok = true;
    return &s;
}

bool SceneRenderer::Init(std::string& error) {
    // The plain variants up front: a broken shader shows at start-up, not in the middle of a level.
    for (int v : {0, int(kLit), kLit | kTextured, kLit | kShadows, kLit | kShadows | kTextured,
                  kLit | kShadows | kPackedShadows, kLit | kShadows | kPackedShadows | kTextured}) {
        if (!ProgramFor(v)) {
            error = lastError_;
            return false;
        }
    }
    // With no asset of that name a default-constructed material takes its place, so fallback_ is
    // set whenever Init succeeds.
    fallback_ = Assets::Find<Material>("default");
    if (!fallback_) fallback_ = std::make_shared<Material>();
    return true;
}

// Drops the previous frame's items and lists each enabled renderer with a usable mesh, its world
// matrix, bounding sphere and layer bit. No view is involved, so one gathering serves several
// cameras.
void SceneRenderer::Gather(MeshCache& meshes) {
    items_.clear();
    // Renderers made together share a parent (a row of sleepers, a tree's parts): its matrix is
    // worked out once for the run.
    const Transform* lastParent = nullptr;
    Mat4 parentMatrix(1.0f);
    for (MeshRenderer* r : MeshRenderer::All()) {
        if (!r->isActiveAndEnabled() || !r->mesh) continue;
        GpuMesh* g = meshes.Get(r->mesh);
        if (!g) continue;
        FrameItem it;
        it.renderer = r;
        it.mesh = g;
        const Transform* t = r->transform();
        // Builds translation * rotation * scale by hand: scaling the rotation's columns applies
        // scale first, and the fourth column holds the position.
        Mat4 local = glm::mat4_cast(t->localRotation);
        local[0] *= t->localScale.x;
        local[1] *= t->localScale.y;
        local[2] *= t->localScale.z;
        local[3] = Vec4(t->localPosition, 1.0f);
        if (const Transform* p = t->parent()) {
            // Only the last parent is remembered, so a parent that returns after another one is
            // worked out again; the result is the same.
            if (p != lastParent) {
                parentMatrix = p->localToWorldMatrix();
                lastParent = p;
            }
            it.model = parentMatrix * local;
        } else {
            it.model = local;
        }
        // The sphere is centred on the transformed middle of the box, and its radius is the half
        // diagonal after scaling: half extents (1, 2, 2) at scale 2 give 6.
        Vec3 localCenter = (g->boundsMin + g->boundsMax) * 0.5f;
        Vec3 half = (g->boundsMax - g->boundsMin) * 0.5f;
        it.center = Vec3(it.model * Vec4(localCenter, 1.0f));
        float sx = glm::length(Vec3(it.model[0])), sy = glm::length(Vec3(it.model[1])),
              sz = glm::length(Vec3(it.model[2]));
        it.radius = glm::length(half * Vec3(sx, sy, sz));
        int layer = r->gameObject()->layer;
        // Shifting a 32-bit value by 32 or more, or by a negative count, is undefined, so a layer
        // outside 0 to 31 is treated as layer 0.
        it.layerBit = 1u << static_cast<unsigned>(layer < 0 || layer > 31 ? 0 : layer);
        items_.push_back(it);
    }
}

// Packs the shader choices into one integer, which also serves as a sort key. Fog mode must stay
// within 0 to 3, or it would spill into kPackedShadows. Lit, textured, hard unpacked shadows and
// fog mode 2 give 32 + 8 + 2 + 1 = 43.
int SceneRenderer::VariantFor(const Material& m, const Lighting& light) const {
    int v = light.fogMode << kFogShift;
    if (m.mainTexture) v |= kTextured;
    // Leaving here keeps shadow bits off unlit surfaces; BeginProgram relies on kShadows implying
    // kLit.
    if (m.kind != MaterialKind::Lit) return v;
    v |= kLit;
    if (light.shadows) v |= light.softShadows ? kShadows | kSoftShadows : kShadows;
    if (light.shadows && light.packedShadows) v |= kPackedShadows;
    return v;
}

void SceneRenderer::Prepare(const ViewInfo& view, const Lighting& light) {
    draws_.clear();
    transparent_.clear();
    groups_.clear();
    matrices_.clear();
    const unsigned mask = static_cast<unsigned>(view.cullingMask);
    for (uint32_t i = 0; i < items_.size(); ++i) {
        const FrameItem& it = items_[i];
        if (!(it.layerBit & mask)) continue;
        float dist = glm::length(it.center - view.position);
        // Measured to the near side of the sphere: with far at 100, a centre at 105 and radius 10
        // is kept, since 95 is within range.
        if (dist - it.radius > view.far) continue;
        if (!view.frustum.Intersects(it.center, it.radius)) continue;
        const MeshRenderer* r = it.renderer;
        const int subs = static_cast<int>(it.mesh->subMeshes.size());
        for (int s = 0; s < subs; ++s) {
            const Material* m = nullptr;
            // An empty material list uses the fallback for every submesh, whereas a list that is
            // too short leaves the remaining submeshes undrawn.
            if (r->materials.empty())
                m = fallback_.get();
            else if (s < static_cast<int>(r->materials.size()))
                m = r->materials[static_cast<size_t>(s)].get();
            if (!m || it.mesh->subMeshes[static_cast<size_t>(s)].count == 0) continue;
            DrawRef d{m->renderQueue, VariantFor(*m, light), m, it.mesh, s, r->receiveShadows, dist, i};
            (IsTransparent(*m) ? transparent_ : draws_).push_back(d);
        }
    }
    // Every field the grouping loop below compares must be a key here, or equal draws would not
    // end up adjacent. Distance comes last, so the first draw of a run is its nearest.
    std::sort(draws_.begin(), draws_.end(), [](const DrawRef& a, const DrawRef& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.variant != b.variant) return a.variant < b.variant;
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.subMesh != b.subMesh) return a.subMesh < b.subMesh;
        if (a.receive != b.receive) return a.receive < b.receive;
        return a.distance < b.distance;
    });
    // Cuts the sorted list into runs and lays their matrices out back to back. Runs of 3 and 2
    // draws give groups starting at matrices 0 and 3.
    for (size_t i = 0; i < draws_.size();) {
        size_t j = i + 1;
        while (j < draws_.size() && draws_[j].material == draws_[i].material && draws_[j].mesh == draws_[i].mesh &&
               draws_[j].subMesh == draws_[i].subMesh && draws_[j].receive == draws_[i].receive &&
               draws_[j].queue == draws_[i].queue && draws_[j].variant == draws_[i].variant)
            ++j;
        groups_.push_back(Group{i, j - i, matrices_.size(), draws_[i].distance});
        for (size_t k = i; k < j; ++k) matrices_.push_back(items_[draws_[k].item].model);
        i = j;
    }
    // Near groups first, so the depth test spares the shading of what they hide.
    std::stable_sort(groups_.begin(), groups_.end(), [&](const Group& a, const Group& b) {
        const DrawRef &da = draws_[a.first], &db = draws_[b.first];
        if (da.queue != db.queue) return da.queue < db.queue;
        return a.nearest < b.nearest;
    });
    // Blending depends on order, so distance decides within a queue and nothing is grouped; equal
    // distances keep the order of gathering.
    std::stable_sort(transparent_.begin(), transparent_.end(), [](const DrawRef& a, const DrawRef& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        return a.distance > b.distance;
    });
    // Transparent draw i finds its matrix at transparentOffset_ + i, so transparent_ must not be
    // reordered after this.
    transparentOffset_ = matrices_.size();
    for (const DrawRef& d : transparent_) matrices_.push_back(items_[d.item].model);
    if (!matrices_.empty()) instances_.Upload(matrices_);
}

// Makes a variant current and sends the values shared by all its draws. Returns false if the
// variant has no working program; the caller must then skip the draw, as current_ is null.
bool SceneRenderer::BeginProgram(int variant, const ViewInfo& view, const Lighting& light) {
    if (variant == currentVariant_) return current_ != nullptr;
    // Recorded even if the lookup fails, so further draws of a broken variant are turned away by
    // the check above.
    currentVariant_ = variant;
    current_ = ProgramFor(variant);
    if (!current_) return false;
    SurfaceProgram& s = *current_;
    s.program.Use();
    glUniformMatrix4fv(s.viewProj, 1, GL_FALSE, &view.viewProj[0][0]);
    glUniform3fv(s.cameraPos, 1, &view.position[0]);
    glUniform3fv(s.cameraForward, 1, &view.forward[0]);
    glUniform3fv(s.fogColor, 1, &light.fogColor[0]);
    glUniform3f(s.fogParams, light.fogDensity, light.fogStart, light.fogEnd);
    if (!(variant & kLit)) return true;
    glUniform3fv(s.lightDir, 1, &light.toLight[0]);
    // Without a sun the directional light is black, which leaves ambient and emission their own
    // uniforms.
    Vec3 lc = light.hasSun ? light.lightColor : Vec3(0);
    glUniform3fv(s.lightColor, 1, &lc[0]);
    glUniform3fv(s.ambient, 1, &light.ambient[0]);
    if (!(variant & kShadows)) return true;
    glUniformMatrix4fv(s.shadowMatrix, 1, GL_FALSE, &light.shadowMatrix[0][0]);
    glUniform1f(s.shadowNormalOffset, light.shadowNormalOffset);
    glUniform2f(s.shadowFade, light.shadowFadeStart, light.shadowFadeEnd);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, light.shadowTexture);
    // ApplyMaterial binds its texture to whichever unit is active, so unit 0 has to be selected
    // again.
    glActiveTexture(GL_TEXTURE0);
    return true;
}

// Sends the per-material values to the current program, so BeginProgram must have succeeded for
// d.variant first.
void SceneRenderer::ApplyMaterial(const Material& m, const DrawRef& d, const Lighting& light, TextureCache& textures) {
    SurfaceProgram& s = *current_;
    glUniform4f(s.color, m.color.r, m.color.g, m.color.b, m.color.a);
    Vec3 e = Rgb(m.emission);
    glUniform3fv(s.emission, 1, &e[0]);
    if (d.variant & kTextured) {
        glUniform4f(s.uvTransform, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                    m.mainTextureOffset.y);
        glBindTexture(GL_TEXTURE_2D, textures.Get(m.mainTexture));
    }
    if (d.variant & kLit) {
        glUniform1f(s.smoothness, rr::Clamp01(m.smoothness));
        glUniform1f(s.twoSided, m.doubleSided ? 1.0f : 0.0f);
    }
    // Receiving shadows is a uniform, not a variant bit, so receivers and non-receivers share a
    // program but not a group.
    if (d.variant & kShadows) glUniform2f(s.shadowParams, light.shadowTexel, d.receive ? 1.0f : 0.0f);
    if (m.doubleSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
}

// Draws count instances of one submesh, whose matrices start at index instanceOffset of the
// uploaded buffer.
void SceneRenderer::DrawGroup(const DrawRef& d, size_t instanceOffset, size_t count, const ViewInfo& view,
                              RenderStats& stats) {
    const SubMesh& sm = d.mesh->subMeshes[static_cast<size_t>(d.subMesh)];
    // The buffer offset is in bytes: instance 3 starts at 3 * 64 = 192.
    MeshCache::BindInstances(*d.mesh, instances_.id(), instanceOffset * sizeof(Mat4));
    stats.instances += static_cast<int>(count);
    const auto& clusters = d.mesh->clusters[static_cast<size_t>(d.subMesh)];
    // A lone instance can have its clusters culled against the view. Several instances share one
    // index range, so no cluster could be dropped for just one of them.
    if (count == 1 && !clusters.empty()) {
        stats.drawCalls += DrawVisibleClusters(clusters, matrices_[instanceOffset], view.frustum, view.position,
                                               view.far, stats.triangles);
        return;
    }
    // The start counts indices while GL wants bytes: index 300 lies at byte 1200.
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sm.count), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<size_t>(sm.start) * sizeof(uint32_t)),
                            static_cast<GLsizei>(count));
    ++stats.drawCalls;
    stats.triangles += static_cast<long long>(sm.count / 3) * static_cast<long long>(count);
}

void SceneRenderer::DrawOpaque(const ViewInfo& view, const Lighting& light, TextureCache& textures,
                               RenderStats& stats) {
    if (groups_.empty()) return;
    // Culling follows each material (ApplyMaterial).
    BeginPass({.depthTest = true, .depthWrite = true, .blend = Blend::Off});
    glActiveTexture(GL_TEXTURE0);
    // Forgets the program of the previous pass or view, so the first BeginProgram binds again and
    // sends this view's matrices.
    currentVariant_ = -1;
    current_ = nullptr;
    const Material* current = nullptr;
    bool currentReceive = false;
    for (const Group& g : groups_) {
        const DrawRef& d = draws_[g.first];
        // Read before BeginProgram, which overwrites currentVariant_. Uniforms belong to a
        // program, so a new one needs the material sent even if the material is the same.
        bool changed = d.variant != currentVariant_;
        if (!BeginProgram(d.variant, view, light)) continue;
        if (changed || d.material != current || d.receive != currentReceive) {
            ApplyMaterial(*d.material, d, light, textures);
            current = d.material;
            currentReceive = d.receive;
        }
        DrawGroup(d, g.instanceOffset, g.count, view, stats);
    }
    // Unbound so that later buffer bindings cannot alter the last mesh's vertex array.
    glBindVertexArray(0);
    EndPass();
}

void SceneRenderer::DrawTransparent(const ViewInfo& view, const Lighting& light, TextureCache& textures,
                                    RenderStats& stats) {
    if (transparent_.empty()) return;
    // Blending and culling follow each material.
    BeginPass({.depthTest = true, .depthWrite = false, .blend = Blend::Alpha});
    glActiveTexture(GL_TEXTURE0);
    currentVariant_ = -1;
    current_ = nullptr;
    for (size_t i = 0; i < transparent_.size(); ++i) {
        const DrawRef& d = transparent_[i];
        const Material& m = *d.material;
        // Additive and alpha surfaces are interleaved by distance, so the blend mode is set for
        // each draw.
        SetBlend(m.additive ? Blend::Additive : Blend::Alpha);
        if (!BeginProgram(d.variant, view, light)) continue;
        ApplyMaterial(m, d, light, textures);
        // Always a single instance, so a mesh with clusters takes the culled path in DrawGroup.
        DrawGroup(d, transparentOffset_ + i, 1, view, stats);
    }
    glBindVertexArray(0);
    EndPass();
}
}  // namespace rr::gl
