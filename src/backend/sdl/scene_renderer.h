#pragma once
// The mesh passes of the forward renderer. Once a frame it gathers the live mesh renderers with
// their world matrices; for each camera it culls them (layers, draw distance, frustum), groups
// what is left by material, mesh and index range, and draws every group with one instanced call:
// a thousand sleepers sharing a mesh and a material cost one draw. Opaque groups are drawn near to
// far, so the depth test spares the pixels they hide; transparent surfaces one by one, far to near.
// Shader variants (lit or not, shadows, texture, fog mode) are compiled on first use.
#include <map>
#include <memory>
#include <vector>

#include "backend/sdl/gl_program.h"
#include "backend/sdl/gpu_cache.h"
#include "backend/sdl/render_frame.h"

class Material;

namespace rr::gl {
/// Draws mesh renderers: opaque, then (after the sky) transparent.
class SceneRenderer {
public:
    /// Compiles the commonest shader variants; false with a message.
    bool Init(std::string& error);
    /// Gathers the live renderers of this frame (uploading new or changed meshes).
    void Gather(MeshCache& meshes);
    /// This frame's renderers.
    const std::vector<FrameItem>& items() const { return items_; }
    /// Culls for a view and sorts what it sees into draw groups (after the shadow pass, which
    /// decides whether lit surfaces read a shadow map).
    void Prepare(const ViewInfo& view, const Lighting& light);
    /// Draws the opaque groups.
    void DrawOpaque(const ViewInfo& view, const Lighting& light, TextureCache& textures, RenderStats& stats);
    /// Draws the transparent surfaces, far to near.
    void DrawTransparent(const ViewInfo& view, const Lighting& light, TextureCache& textures, RenderStats& stats);
    /// Shader variants compiled so far.
    size_t variantCount() const { return programs_.size(); }

private:
    // Variant bits.
    enum : int { kLit = 1, kShadows = 2, kSoftShadows = 4, kTextured = 8, kFogShift = 4, kPackedShadows = 64 };
    struct SurfaceProgram {
        Program program;
        bool ok = false;
        GLint viewProj = -1, uvTransform = -1, color = -1, emission = -1, cameraPos = -1, cameraForward = -1,
              fogColor = -1, fogParams = -1, lightDir = -1, lightColor = -1, ambient = -1, smoothness = -1,
              twoSided = -1, shadowMatrix = -1, shadowNormalOffset = -1, shadowFade = -1, shadowParams = -1;
    };
    // One mesh range to draw, before grouping.
    struct DrawRef {
        int queue;
        int variant;
        const Material* material;
        GpuMesh* mesh;
        int subMesh;
        bool receive;
        float distance;
        uint32_t item;
    };
    // A run of DrawRefs drawn with one call.
    struct Group {
        size_t first, count;    // range of draws_
        size_t instanceOffset;  // first matrix in matrices_
        float nearest;          // distance of the nearest instance
    };

    SurfaceProgram* ProgramFor(int variant);
    int VariantFor(const Material& m, const Lighting& light) const;
    bool BeginProgram(int variant, const ViewInfo& view, const Lighting& light);
    void ApplyMaterial(const Material& m, const DrawRef& d, const Lighting& light, TextureCache& textures);
    void DrawGroup(const DrawRef& d, size_t instanceOffset, size_t count, const ViewInfo& view, RenderStats& stats);

    std::map<int, SurfaceProgram> programs_;
    SurfaceProgram* current_ = nullptr;
    int currentVariant_ = -1;
    std::vector<FrameItem> items_;
    std::vector<DrawRef> draws_;        // opaque, sorted into groups
    std::vector<DrawRef> transparent_;  // sorted far to near
    std::vector<Group> groups_;
    std::vector<Mat4> matrices_;  // opaque groups' instances, then one per transparent draw
    size_t transparentOffset_ = 0;
    InstanceBuffer instances_;
    std::shared_ptr<Material> fallback_;  // for renderers that list no material
    std::string lastError_;
};
}  // namespace rr::gl
