#pragma once
// Triangle meshes: vertex arrays plus triangle indices, built in code (the game's look is low-poly
// and procedural). A backend uploads a mesh once and again only when its version changes.
//
// Winding: seen from the side its normal points to, a front face runs clockwise (the world is
// left-handed), so normalize(cross(b - a, c - a)) points outward.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/reflect/codec.h"

/// A range of the index list drawn with one material slot.
struct SubMesh {
    uint32_t start = 0;  ///< first index
    uint32_t count = 0;  ///< number of indices (three per triangle)
};

/// A shared triangle mesh ("mesh:NAME").
class Mesh : public Asset {
public:
    std::vector<Vec3> positions;     ///< vertex positions
    std::vector<Vec3> normals;       ///< one per vertex, or empty
    std::vector<Vec2> uvs;           ///< one per vertex, or empty
    std::vector<Color> colors;       ///< vertex colours (multiplied with the material), or empty for white
    std::vector<uint32_t> indices;   ///< triangles, grouped by submesh
    std::vector<SubMesh> subMeshes;  ///< index ranges per material slot; empty: one range with everything
    Vec3 boundsMin{0, 0, 0};         ///< local bounding box, kept by MarkChanged
    Vec3 boundsMax{0, 0, 0};

    /// Changes with every MarkChanged; unique across all meshes, so a backend may key uploads on it.
    uint64_t version() const { return version_; }
    /// Call after editing the arrays: recomputes the bounds and gives a new version.
    void MarkChanged();

    /// Number of vertices.
    int vertexCount() const { return static_cast<int>(positions.size()); }
    /// Number of triangles.
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    /// Number of index ranges (at least 1).
    int subMeshCount() const { return subMeshes.empty() ? 1 : static_cast<int>(subMeshes.size()); }
    /// Index range i (the whole list when there are no explicit ranges).
    SubMesh GetSubMesh(int i) const;

    /// Empties every array.
    void Clear();
    /// Smooth normals from the triangles (shared vertices average their faces).
    void RecalculateNormals();
    /// Recomputes boundsMin/boundsMax from the positions.
    void RecalculateBounds();
    /// Sets every vertex colour to c.
    void SetColor(const Color& c);
    /// Adds another mesh's triangles, moved by `transform`, into index range `subMesh` of this one.
    void Append(const Mesh& other, const Mat4& transform = Mat4(1.0f), int subMesh = 0);
    /// True when every array has a valid size and every index names a vertex.
    bool IsValid(std::string* why = nullptr) const;

    // ---- procedural builders (centred on the origin) ----
    /// A box with flat faces, uvs 0–1 on each face.
    static Mesh Box(const Vec3& size = Vec3(1, 1, 1));
    /// A UV sphere.
    static Mesh Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    /// A capped cylinder along y.
    static Mesh Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
    /// A capped cone along y, tip up (trees).
    static Mesh Cone(float radius = 0.5f, float height = 1.0f, int segments = 16);
    /// A grid in the xz plane facing +y, split into cells.
    static Mesh Plane(float width = 10, float depth = 10, int xCells = 10, int zCells = 10);
    /// A single quad in the xy plane facing -z (towards a camera looking down +z).
    static Mesh Quad(float width = 1, float height = 1);
    /// A cross-section swept along a path (rails, ballast, platform edges). `profile` is given in
    /// the section plane (x to the path's right, y up), counter-clockwise as seen looking along
    /// the path; `closed` joins its last point to the first, and `caps` closes both ends (a convex
    /// closed profile). u runs along the profile and v along the path, both in metres.
    static Mesh Extrude(const std::vector<Vec2>& profile, const std::vector<Vec3>& path, bool closed = true,
                        bool caps = true, const Vec3& up = Vec3(0, 1, 0));

private:
    uint64_t version_ = 0;
};

namespace rr {
template <>
struct AssetTraits<Mesh> {
    static constexpr const char* kPrefix = "mesh";
    static std::shared_ptr<Mesh> Find(const std::string& name, std::string& error);
};
/// A new value from the counter shared by every mesh and texture version.
uint64_t NextAssetVersion();
/// Makes "mesh:NAME" from code on first use (the game's own procedural models).
void RegisterMeshGenerator(const std::string& name, std::function<Mesh()> make);
/// Names of the registered mesh generators, sorted.
std::vector<std::string> MeshGeneratorNames();
}  // namespace rr
