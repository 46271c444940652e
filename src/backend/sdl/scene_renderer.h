#pragma once
// The mesh passes of the forward renderer. Once a frame it gathers the live mesh renderers with
// their world matrices; for each camera it culls them (layers, draw distance, frustum), groups
// what is left by material, mesh and index range, and draws every group with one instanced call:
// a thousand sleepers sharing a mesh and a material cost one draw. Opaque groups are sorted by
// shader and material; transparent surfaces are drawn one by one, far to near.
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
    /// Builds the surface shaders; false with a message.
    bool Init(std::string& error);
    /// Gathers the live renderers of this frame (uploading new or changed meshes).
    void Gather(MeshCache& meshes);
    /// This frame's renderers.
    const std::vector<FrameItem>& items() const { return items_; }
    /// Culls for a view and sorts what it sees into draw groups.
    void Prepare(const ViewInfo& view);
    /// Draws the opaque groups.
    void DrawOpaque(const ViewInfo& view, const Lighting& light, TextureCache& textures, RenderStats& stats);
    /// Draws the transparent surfaces, far to near.
    void DrawTransparent(const ViewInfo& view, const Lighting& light, TextureCache& textures, RenderStats& stats);

private:
    enum Variant { kUnlit, kLit, kLitShadows, kLitSoftShadows, kVariantCount };
    struct SurfaceProgram {
        Program program;
        GLint viewProj = -1, uvTransform = -1, color = -1, emission = -1, cameraPos = -1, fogColor = -1,
              fogParams = -1, lightDir = -1, lightColor = -1, ambient = -1, smoothness = -1, shadowMatrix = -1,
              shadowNormalOffset = -1, shadowParams = -1;
    };
    // One mesh range to draw, before grouping.
    struct DrawRef {
        int queue;
        int variant;
        const Material* material;
        GpuMesh* mesh;
        int subMesh;
        bool receive;
        float distance;  // transparent only
        uint32_t item;
    };
    // A run of DrawRefs drawn with one call.
    struct Group {
        size_t first, count;      // range of draws_
        size_t instanceOffset;    // first matrix in matrices_
    };

    int VariantFor(const Material& m, const Lighting& light) const;
    void BeginProgram(int variant, const ViewInfo& view, const Lighting& light);
    void ApplyMaterial(const Material& m, const DrawRef& d, const Lighting& light, TextureCache& textures);
    void DrawGroup(const DrawRef& d, size_t instanceOffset, size_t count, RenderStats& stats);

    SurfaceProgram programs_[kVariantCount];
    std::vector<FrameItem> items_;
    std::vector<DrawRef> draws_;        // opaque, sorted into groups
    std::vector<DrawRef> transparent_;  // sorted far to near
    std::vector<Group> groups_;
    std::vector<Mat4> matrices_;        // opaque groups' instances, then one per transparent draw
    size_t transparentOffset_ = 0;
    InstanceBuffer instances_;
    std::shared_ptr<Material> fallback_;  // for renderers that list no material
    int currentVariant_ = -1;
};
}  // namespace rr::gl
