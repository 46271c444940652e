/*
 * Turns engine meshes and textures into GL objects and keeps them in maps keyed by the asset's
 * address. Get compares the stored weak reference and version with the asset, and calls Upload
 * when either differs, reusing the GL names already made. Since the caches hold only weak
 * references, they never keep an asset alive; Prune frees the copies whose asset has died. All of
 * it, destructors included, needs the GL context to be current.
 */
#include "backend/sdl/gpu_cache.h"

#include <algorithm>
#include <cmath>

#include "backend/sdl/gl_state.h"
#include "engine/render/texture.h"

namespace rr::gl {
namespace {
// Interleaved vertex: position, normal, uv, colour (bytes).
struct Vertex {
    float p[3];
    float n[3];
    float uv[2];
    uint8_t c[4];
};
// The stride and offsets given to GL come from this struct: eight floats and four colour bytes, 32
// + 4.
static_assert(sizeof(Vertex) == 36, "vertex layout is packed");

// Clamping first keeps values above 1 from wrapping round in the cast; 0.5 becomes 127.5 and
// rounds to 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

void FreeMesh(GpuMesh& g) {
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.ibo) glDeleteBuffers(1, &g.ibo);
    g.vao = g.vbo = g.ibo = 0;
}
}  // namespace

MeshCache::~MeshCache() {
    for (auto& [k, g] : items_) FreeMesh(g);
}

GpuMesh* MeshCache::Get(const std::shared_ptr<Mesh>& mesh) {
    // Upload relies on this check, as it reads the first position when it has to work out bounds
    // itself.
    if (!mesh || mesh->positions.empty() || mesh->indices.empty()) return nullptr;
    auto it = items_.find(mesh.get());
    // Map entries stay where they are when others are added, so a pointer returned from here holds
    // until Prune removes its mesh.
    if (it != items_.end()) {
        GpuMesh& g = it->second;
        // The same address may belong to a new mesh after the old one died.
        if (g.source.lock() == mesh && g.version == mesh->version() && g.vao) return &g;
        // A mesh that became invalid is not drawn, but its entry stays, and a later call tries
        // again.
        if (!mesh->IsValid()) return nullptr;
        g.source = mesh;
        Upload(g, *mesh);
        return &g;
    }
    if (!mesh->IsValid()) return nullptr;
    GpuMesh& g = items_[mesh.get()];
    g.source = mesh;
    Upload(g, *mesh);
    return &g;
}

void MeshCache::Upload(GpuMesh& g, const Mesh& m) {
    ++uploads_;
    std::vector<Vertex> verts(m.positions.size());
    // An attribute array counts only if it has one element per position; otherwise each vertex
    // gets the default.
    const bool hasN = m.normals.size() == m.positions.size();
    const bool hasUv = m.uvs.size() == m.positions.size();
    const bool hasC = m.colors.size() == m.positions.size();
    for (size_t i = 0; i < verts.size(); ++i) {
        Vertex& v = verts[i];
        v.p[0] = m.positions[i].x, v.p[1] = m.positions[i].y, v.p[2] = m.positions[i].z;
        Vec3 n = hasN ? m.normals[i] : Vec3(0, 1, 0);
        v.n[0] = n.x, v.n[1] = n.y, v.n[2] = n.z;
        Vec2 uv = hasUv ? m.uvs[i] : Vec2(0);
        v.uv[0] = uv.x, v.uv[1] = uv.y;
        Color c = hasC ? m.colors[i] : Color{};
        v.c[0] = Byte(c.r), v.c[1] = Byte(c.g), v.c[2] = Byte(c.b), v.c[3] = Byte(c.a);
    }
    // Names are made once and refilled on later uploads, so a changed mesh keeps its vertex array.
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(), GL_STATIC_DRAW);
    // The index buffer binding is stored in the vertex array, so this has to come after the array
    // is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                 m.indices.data(), GL_STATIC_DRAW);
    SetVertexLayout(sizeof(Vertex), {{kAttrPosition, 3, GL_FLOAT, offsetof(Vertex, p)},
                                     {kAttrNormal, 3, GL_FLOAT, offsetof(Vertex, n)},
                                     {kAttrUv, 2, GL_FLOAT, offsetof(Vertex, uv)},
                                     {kAttrColor, 4, GL_UNSIGNED_BYTE, offsetof(Vertex, c)}});
    // A matrix attribute takes four slots, one per column, each advancing once per instance. They
    // have no buffer yet: BindInstances must supply one before the mesh is drawn.
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(kAttrModel + i);
        glVertexAttribDivisor(kAttrModel + i, 1);
    }
    glBindVertexArray(0);
    g.version = m.version();
    g.subMeshes.clear();
    for (int i = 0; i < m.subMeshCount(); ++i) g.subMeshes.push_back(m.GetSubMesh(i));
    // Meshes are built in order (grids row by row, tracks along their line), so runs of
    // consecutive triangles lie close together.
    g.clusters.assign(g.subMeshes.size(), {});
    for (size_t i = 0; i < g.subMeshes.size(); ++i) {
        const SubMesh& sm = g.subMeshes[i];
        if (sm.count / 3 <= kClusterMinTriangles) continue;
        // The last cluster takes what is left: 2049 triangles make four clusters of 512 and one of
        // a single triangle, while 2048 are not split at all.
        for (uint32_t at = sm.start; at < sm.start + sm.count; at += kClusterTriangles * 3) {
            MeshCluster c;
            c.start = at;
            c.count = std::min(kClusterTriangles * 3, sm.start + sm.count - at);
            Vec3 lo(1e30f), hi(-1e30f);
            for (uint32_t k = at; k < at + c.count; ++k) {
                const Vec3& p = m.positions[m.indices[k]];
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
            c.center = (lo + hi) * 0.5f;
            // Half the box's diagonal reaches every corner, so the sphere holds all the vertices,
            // if a little loosely: a 6 by 8 by 0 box gives radius 5.
            c.radius = glm::length(hi - lo) * 0.5f;
            g.clusters[i].push_back(c);
        }
    }
    g.boundsMin = m.boundsMin;
    g.boundsMax = m.boundsMax;
    // Bounds are kept by MarkChanged; a mesh filled without it still gets honest bounds here.
    if (m.version() == 0 || (m.boundsMin == Vec3(0) && m.boundsMax == Vec3(0))) {
        g.boundsMin = g.boundsMax = m.positions[0];
        for (const Vec3& p : m.positions) {
            g.boundsMin = glm::min(g.boundsMin, p);
            g.boundsMax = glm::max(g.boundsMax, p);
        }
    }
}

// Leaves the mesh's vertex array bound, ready for the draw. The pointers are stored in that array,
// so each new buffer or offset needs another call.
void MeshCache::BindInstances(GpuMesh& m, GLuint buffer, size_t byteOffset) {
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(kAttrModel + i, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                              reinterpret_cast<void*>(byteOffset + i * sizeof(Vec4)));
}

void MeshCache::Prune() {
    for (auto it = items_.begin(); it != items_.end();) {
        if (it->second.source.expired()) {
            FreeMesh(it->second);
            it = items_.erase(it);
        } else {
            ++it;
        }
    }
}

TextureCache::~TextureCache() {
    for (auto& [k, e] : items_)
        if (e.id) glDeleteTextures(1, &e.id);
    if (white_) glDeleteTextures(1, &white_);
}

GLuint TextureCache::White() {
    if (!white_) {
        const uint8_t px[4] = {255, 255, 255, 255};
        glGenTextures(1, &white_);
        glBindTexture(GL_TEXTURE_2D, white_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return white_;
}

// Callers must bind the returned name themselves: a cached texture is returned without binding,
// while an upload replaces the active unit's 2D binding.
GLuint TextureCache::Get(const std::shared_ptr<Texture>& texture) {
    // GL would read past the end of a short pixel array; a 64 by 64 texture needs 16384 bytes.
    if (!texture || texture->width <= 0 || texture->height <= 0 ||
        texture->pixels.size() < static_cast<size_t>(texture->width) * static_cast<size_t>(texture->height) * 4)
        return White();
    auto it = items_.find(texture.get());
    if (it != items_.end()) {
        Entry& e = it->second;
        if (e.source.lock() == texture && e.version == texture->version() && e.id) return e.id;
        e.source = texture;
        Upload(e, *texture);
        return e.id;
    }
    Entry& e = items_[texture.get()];
    e.source = texture;
    Upload(e, *texture);
    return e.id;
}

void TextureCache::Upload(Entry& e, const Texture& t) {
    ++uploads_;
    if (!e.id) glGenTextures(1, &e.id);
    glBindTexture(GL_TEXTURE_2D, e.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels.data());
    const bool point = t.filterMode == FilterMode::Point;
    GLint minFilter = point ? GL_NEAREST : GL_LINEAR;
    // A mipmap filter on a texture without its smaller levels makes it incomplete, so those
    // filters are chosen only once the levels exist.
    if (t.mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        minFilter = point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    const GLint wrap = t.wrapMode == WrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    e.version = t.version();
}

void TextureCache::Prune() {
    // erase returns the next entry, so the iterator advances by hand only when nothing was
    // removed.
    for (auto it = items_.begin(); it != items_.end();) {
        if (it->second.source.expired()) {
            if (it->second.id) glDeleteTextures(1, &it->second.id);
            it = items_.erase(it);
        } else {
            ++it;
        }
    }
}
}  // namespace rr::gl
