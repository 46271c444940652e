#pragma once
// GPU copies of the engine's shared meshes and textures. Each is uploaded once, on first use, and
// again only when its version changes; entries are keyed by the asset's identity (the object the
// renderers share), so a thousand renderers holding one mesh share one vertex buffer.
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/mesh.h"

class Texture;

namespace rr::gl {
/// Vertex attribute slots shared by every mesh shader.
enum Attribute : GLuint { kAttrPosition = 0, kAttrNormal = 1, kAttrUv = 2, kAttrColor = 3, kAttrModel = 4 };

/// A run of a big mesh's triangles with its own bounds, so the part of a terrain or a long track
/// that the camera does not see is not sent to the rasteriser.
struct MeshCluster {
    uint32_t start = 0, count = 0;  ///< index range
    Vec3 center{0};                 ///< local bounding sphere
    float radius = 0;
};

/// A mesh on the GPU.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint64_t version = 0;
    std::weak_ptr<Mesh> source;
    std::vector<SubMesh> subMeshes;                  ///< index ranges (at least one)
    std::vector<std::vector<MeshCluster>> clusters;  ///< per index range; empty for small ranges
    Vec3 boundsMin{0}, boundsMax{0};
};

/// Index ranges with more triangles than this are split into clusters.
constexpr uint32_t kClusterMinTriangles = 2048;
/// Triangles per cluster.
constexpr uint32_t kClusterTriangles = 512;

/// Meshes on the GPU by identity.
class MeshCache {
public:
    ~MeshCache();
    /// The GPU copy of a mesh (uploaded now if new or changed); null for an empty or invalid mesh.
    GpuMesh* Get(const std::shared_ptr<Mesh>& mesh);
    /// Points a mesh's per-instance matrix attributes at `byteOffset` into `buffer`.
    static void BindInstances(GpuMesh& m, GLuint buffer, size_t byteOffset);
    /// Frees copies of meshes nobody holds any more.
    void Prune();
    /// Number of meshes held.
    size_t size() const { return items_.size(); }
    /// Uploads so far (first uploads and re-uploads).
    long long uploads() const { return uploads_; }

private:
    void Upload(GpuMesh& g, const Mesh& m);
    std::unordered_map<const Mesh*, GpuMesh> items_;
    long long uploads_ = 0;
};

/// Textures on the GPU by identity.
class TextureCache {
public:
    ~TextureCache();
    /// The GL texture for a texture (uploaded now if new or changed); a white texel for null.
    GLuint Get(const std::shared_ptr<Texture>& texture);
    /// A plain white texture.
    GLuint White();
    /// Frees copies of textures nobody holds any more.
    void Prune();
    /// Number of textures held.
    size_t size() const { return items_.size(); }
    /// Uploads so far (first uploads and re-uploads).
    long long uploads() const { return uploads_; }

private:
    struct Entry {
        GLuint id = 0;
        uint64_t version = 0;
        std::weak_ptr<Texture> source;
    };
    void Upload(Entry& e, const Texture& t);
    std::unordered_map<const Texture*, Entry> items_;
    GLuint white_ = 0;
    long long uploads_ = 0;
};
}  // namespace rr::gl
