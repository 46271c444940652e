#include "backend/sdl/shadow_pass.h"

#include <algorithm>
#include <cmath>

#include "backend/sdl/gl_shaders.h"
#include "backend/sdl/gl_state.h"
#include "backend/sdl/gpu_cache.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/quality_settings.h"

namespace rr::gl {
namespace {
// How far along the sun's rays a shadow is followed when deciding whether it reaches the view.
constexpr float kShadowThrow = 40;

// Whether a renderer's surfaces block the sun: transparent and additive ones do not.
bool Blocks(const MeshRenderer& r) {
    if (!r.castShadows) return false;
    if (r.materials.empty()) return true;
    for (const auto& m : r.materials)
        if (m && !m->transparent && !m->additive && m->kind != MaterialKind::Particle && m->kind != MaterialKind::Sky)
            return true;
    return false;
}
}  // namespace

bool ShadowPass::Init(std::string& error, bool software) {
    software_ = software;
    if (!program_.Build("shadow depth", shaders::kDepthVertex, shaders::kDepthFragment,
                        software ? "#define PACKED 1\n" : "", error))
        return false;
    viewProj_ = program_.Loc("uViewProj");
    return true;
}

int ShadowPass::MapSizeForQuality(bool software) {
    const int shift = software ? 1 : 0;
    switch (QualitySettings::shadows) {
        case ShadowQuality::Disable:
            return 0;
        case ShadowQuality::HardOnly:
            return 1024 >> shift;
        case ShadowQuality::All:
            return (QualitySettings::shadowDistance > 150 ? 4096 : 2048) >> shift;
    }
    return 0;
}

void ShadowPass::Render(const std::vector<FrameItem>& items, const ViewInfo& view, Lighting& light,
                        RenderStats& stats) {
    light.shadows = false;
    const Light* sun = Light::Sun();
    const int size = MapSizeForQuality(software_);
    const float distance = std::min(QualitySettings::shadowDistance, view.far);
    if (!sun || !light.hasSun || sun->shadows == LightShadows::None || size == 0 || distance <= 0 || view.orthographic)
        return;
    if (!map_.Ensure(size, software_)) return;

    // The smallest sphere around the part of the view frustum that gets shadows.
    float t = std::tan(glm::radians(view.fovDegrees) * 0.5f);
    float k = t * t * (1 + view.aspect * view.aspect);
    float centerDist = k >= 1 ? distance : distance * (1 + k) * 0.5f;
    float radius = k >= 1 ? distance * std::sqrt(k) : centerDist;
    Vec3 center = view.position + view.forward * centerDist;

    // Light space: looking along the sun's rays. The centre is snapped to whole texels so the
    // shadow edges hold still while the camera moves.
    Vec3 dir = -light.toLight;
    Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Mat4 lightRot = glm::lookAtLH(Vec3(0), dir, up);
    const float texelWorld = 2 * radius / static_cast<float>(size);
    Vec3 lc = Vec3(lightRot * Vec4(center, 1.0f));
    lc.x = std::floor(lc.x / texelWorld) * texelWorld;
    lc.y = std::floor(lc.y / texelWorld) * texelWorld;
    const float depthReach = radius + 150;  // casters up to this far towards the sun still count
    Mat4 proj =
        glm::orthoLH_NO(lc.x - radius, lc.x + radius, lc.y - radius, lc.y + radius, lc.z - depthReach, lc.z + radius);
    Mat4 lightViewProj = proj * lightRot;
    Frustum box = Frustum::FromMatrix(lightViewProj);

    // A caster matters when its shadow can fall into the part of the view that gets shadows: the
    // view's frustum cut at the shadow distance, against the caster swept along the sun's rays.
    Frustum near = view.frustum;
    near.planes[5] = Vec4(-view.forward, glm::dot(view.forward, view.position) + distance);
    const Vec3 throwBy = dir * kShadowThrow;
    auto castsIntoView = [&](const Vec3& c, float r) {
        for (const Vec4& p : near.planes) {
            float d0 = glm::dot(Vec3(p), c) + p.w, d1 = glm::dot(Vec3(p), c + throwBy) + p.w;
            if (std::max(d0, d1) < -r) return false;
        }
        return true;
    };
    casters_.clear();
    const unsigned mask = static_cast<unsigned>(view.cullingMask);
    for (uint32_t i = 0; i < items.size(); ++i) {
        const FrameItem& it = items[i];
        if (!(it.layerBit & mask) || !Blocks(*it.renderer)) continue;
        if (!box.Intersects(it.center, it.radius) || !castsIntoView(it.center, it.radius)) continue;
        casters_.emplace_back(it.mesh, i);
    }
    std::sort(casters_.begin(), casters_.end(), [](const auto& a, const auto& b) {
        return a.first < b.first || (a.first == b.first && a.second < b.second);
    });
    matrices_.clear();
    for (auto& c : casters_) matrices_.push_back(items[c.second].model);

    glBindFramebuffer(GL_FRAMEBUFFER, map_.fbo());
    glViewport(0, 0, size, size);
    glDepthMask(GL_TRUE);
    if (map_.packed()) {
        glClearColor(1, 1, 1, 1);  // farther than anything
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    if (!matrices_.empty()) {
        instances_.Upload(matrices_);
        program_.Use();
        glUniformMatrix4fv(viewProj_, 1, GL_FALSE, &lightViewProj[0][0]);
        // Both faces cast (open meshes such as planes and leaves too); the offset keeps lit
        // surfaces from shadowing themselves.
        BeginPass({.depthTest = true, .depthWrite = true, .blend = Blend::Off, .cull = false});
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        for (size_t i = 0; i < casters_.size();) {
            size_t j = i + 1;
            while (j < casters_.size() && casters_[j].first == casters_[i].first) ++j;
            GpuMesh* m = casters_[i].first;
            MeshCache::BindInstances(*m, instances_.id(), i * sizeof(Mat4));
            stats.shadowInstances += static_cast<int>(j - i);
            const bool clustered =
                std::any_of(m->clusters.begin(), m->clusters.end(), [](const auto& c) { return !c.empty(); });
            if (j - i == 1 && clustered) {
                // A big mesh: only the parts inside the shadow box.
                long long tris = 0;
                for (size_t sub = 0; sub < m->subMeshes.size(); ++sub) {
                    if (!m->clusters[sub].empty()) {
                        stats.shadowDrawCalls +=
                            DrawVisibleClusters(m->clusters[sub], matrices_[i], box, center, 1e30f, tris);
                        continue;
                    }
                    const SubMesh& sm = m->subMeshes[sub];
                    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sm.count), GL_UNSIGNED_INT,
                                            reinterpret_cast<void*>(static_cast<size_t>(sm.start) * sizeof(uint32_t)),
                                            1);
                    ++stats.shadowDrawCalls;
                }
            } else {
                GLsizei count = 0;
                for (const SubMesh& s : m->subMeshes)
                    count = std::max<GLsizei>(count, static_cast<GLsizei>(s.start + s.count));
                glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(j - i));
                ++stats.shadowDrawCalls;
            }
            i = j;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        EndPass();
        glBindVertexArray(0);
    }

    const Mat4 toTexture = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
    light.shadows = true;
    light.packedShadows = map_.packed();
    light.softShadows = QualitySettings::shadows == ShadowQuality::All && sun->shadows == LightShadows::Soft;
    light.shadowTexture = map_.texture();
    light.shadowMatrix = toTexture * lightViewProj;
    light.shadowTexel = 1.0f / static_cast<float>(size);
    light.shadowNormalOffset = texelWorld * 1.5f;
    light.shadowFadeStart = distance * 0.8f;
    light.shadowFadeEnd = distance;
}
}  // namespace rr::gl
