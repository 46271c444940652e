/*
 * Builds, edits and checks triangle meshes and makes them reachable by asset name. During static
 * initialisation one object hands the asset registry a function that registers the basic shapes
 * and a loader that runs a named generator from a shared table. A builder fills a local mesh,
 * normally finishing with MarkChanged, which refreshes the bounds and draws a fresh version from
 * one process-wide counter. Editing the arrays directly or calling RecalculateNormals leaves the
 * version as it was, so MarkChanged has to follow such edits. Append merges meshes while keeping
 * the vertex arrays equally long and the submesh ranges in step with the index list.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>

#include "engine/assets/assets.h"

namespace rr {
// Increments before returning, so the first value is 1 and a Mesh still at version 0 has never
// been marked. The atomic keeps values distinct when several threads ask at once.
uint64_t NextAssetVersion() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

std::shared_ptr<Mesh> AssetTraits<Mesh>::Find(const std::string& name, std::string& error) {
    auto m = Assets::Find<Mesh>(name, error);
    // Fills in a message only when the lookup left none, so a more exact error is not overwritten.
    if (!m && error.empty())
        error = "no mesh 'mesh:" + name + "' (built in: cube, sphere, cylinder, cone, plane, quad)";
    return m;
}
}  // namespace rr

namespace {

// The table lives inside a function so that it is constructed on first use. Static initialisers in
// other source files can then register generators whatever order they run in. The map also keeps
// names sorted, which MeshGeneratorNames relies on.
std::map<std::string, std::function<Mesh()>>& generators() {
    static std::map<std::string, std::function<Mesh()>> g;
    return g;
}

// Generated meshes are built when first named, so a run only pays for the models it shows.
std::shared_ptr<Mesh> LoadMesh(const std::string& name, std::string& error) {
    auto it = generators().find(name);
    if (it == generators().end()) {
        error = "no mesh 'mesh:" + name + "' (neither built in nor generated)";
        return nullptr;
    }
    auto m = std::make_shared<Mesh>(it->second());
    // Gives the mesh correct bounds and a version of its own, even if the generator filled the
    // arrays without marking them or returned a copy of another mesh, which would carry that
    // mesh's version.
    m->MarkChanged();
    return m;
}

// Moves the mesh into shared ownership and sets its name. The version and bounds set by the
// builder move along with it, so no second MarkChanged is needed.
std::shared_ptr<Mesh> Named(Mesh m, const char* name) {
    auto p = std::make_shared<Mesh>(std::move(m));
    p->name = name;
    return p;
}

void RegisterBuiltinMeshes() {
    rr::Assets::Register(Named(Mesh::Box(), "cube"));
    rr::Assets::Register(Named(Mesh::Sphere(), "sphere"));
    rr::Assets::Register(Named(Mesh::Cylinder(), "cylinder"));
    rr::Assets::Register(Named(Mesh::Cone(), "cone"));
    rr::Assets::Register(Named(Mesh::Plane(), "plane"));
    rr::Assets::Register(Named(Mesh::Quad(), "quad"));
}

// The constructor of g_builtinMeshes does the hooking up, so no explicit setup call is needed for
// the built-in shapes or the loader.
struct BuiltinMeshes {
    BuiltinMeshes() {
        rr::Assets::AddBuiltins(&RegisterBuiltinMeshes);
        rr::Assets::SetLoader<Mesh>(&LoadMesh);
    }
} g_builtinMeshes;
}  // namespace

namespace rr {
// Registering a name again replaces the earlier generator.
void RegisterMeshGenerator(const std::string& name, std::function<Mesh()> make) {
    generators()[name] = std::move(make);
}

std::vector<std::string> MeshGeneratorNames() {
    std::vector<std::string> out;
    for (auto& [n, f] : generators()) out.push_back(n);
    return out;
}
}  // namespace rr

// The one place that assigns version_. Bounds come first, so a new version goes with bounds that
// match the positions.
void Mesh::MarkChanged() {
    RecalculateBounds();
    version_ = rr::NextAssetVersion();
}

SubMesh Mesh::GetSubMesh(int i) const {
    // Without explicit ranges, slot 0 stands for the whole index list. Other slots, and any index
    // out of range below, give an empty range {0, 0} rather than an error.
    if (subMeshes.empty()) return i == 0 ? SubMesh{0, static_cast<uint32_t>(indices.size())} : SubMesh{};
    if (i < 0 || i >= static_cast<int>(subMeshes.size())) return SubMesh{};
    return subMeshes[static_cast<size_t>(i)];
}

void Mesh::Clear() {
    positions.clear();
    normals.clear();
    uvs.clear();
    colors.clear();
    indices.clear();
    subMeshes.clear();
    MarkChanged();
}

// Sums the face normals at the corners of each triangle, then normalises per vertex. The cross
// product is twice the triangle's area long: a right triangle with legs of 2 adds a vector of
// length 4, one with legs of 1 adds length 1.
void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), Vec3(0));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // A triangle that names a missing vertex is skipped, so half-built data cannot index past
        // the arrays.
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        // Unnormalised: larger faces weigh more.
        Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) {
        float len = glm::length(n);
        // A vertex with no triangles, or whose faces cancel out, has no direction to normalise; it
        // gets straight up instead of a division by zero.
        n = len > 1e-12f ? n / len : Vec3(0, 1, 0);
    }
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        boundsMin = boundsMax = Vec3(0);
        return;
    }
    // Starts from a real vertex, not from zero, so a mesh lying away from the origin does not get
    // a box stretched back to it.
    boundsMin = boundsMax = positions[0];
    for (auto& p : positions) {
        boundsMin = glm::min(boundsMin, p);
        boundsMax = glm::max(boundsMax, p);
    }
}

void Mesh::SetColor(const Color& c) {
    colors.assign(positions.size(), c);
    MarkChanged();
}

// Works in order: level out the arrays on this side, add the transformed vertices, shift the other
// mesh's indices past the existing vertices, then insert them into the wanted range. A negative
// subMesh counts as 0. Indices left over after the last full triangle are dropped.
void Mesh::Append(const Mesh& other, const Mat4& transform, int subMesh) {
    if (subMesh < 0) subMesh = 0;
    // Taken before anything is added: it is both the expected length of this mesh's arrays and the
    // offset for the new indices. With 4 vertices here, the other mesh's index 2 becomes 6.
    const size_t base = positions.size();
    const size_t otherCount = other.positions.size();
    const bool wantNormals = !normals.empty() || !other.normals.empty();
    const bool wantUvs = !uvs.empty() || !other.uvs.empty();
    const bool wantColors = !colors.empty() || !other.colors.empty();
    // Fill in arrays one side lacks, so every array keeps one entry per vertex.
    if (wantNormals && normals.size() != base) RecalculateNormals();
    // This levelling must happen before positions grow, because the new entries are appended at
    // the end and have to line up with the new vertices. Missing uvs become (0, 0) and missing
    // colours the default Color.
    if (wantUvs && uvs.size() != base) uvs.resize(base, Vec2(0));
    if (wantColors && colors.size() != base) colors.resize(base, Color{});

    std::vector<Vec3> otherNormals = other.normals;
    if (wantNormals && otherNormals.size() != otherCount) {
        // The other mesh is const, so its missing normals are worked out on a scratch mesh holding
        // just the positions and indices that RecalculateNormals reads.
        Mesh tmp;
        tmp.positions = other.positions;
        tmp.indices = other.indices;
        tmp.RecalculateNormals();
        otherNormals = std::move(tmp.normals);
    }
    glm::mat3 linear(transform);
    // Normals need the inverse transpose to stay perpendicular under uneven scaling. With scale
    // (2, 1, 1), a normal along (1, 1, 0) becomes (0.5, 1, 0) before it is normalised again.
    // Translation is left out because the matrix is cut to 3x3.
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    // A negative determinant means the transform mirrors, as scale (-1, 1, 1) does with
    // determinant -1.
    const bool mirrored = glm::determinant(linear) < 0;

    positions.reserve(base + otherCount);
    for (auto& p : other.positions) positions.push_back(Vec3(transform * Vec4(p, 1.0f)));
    if (wantNormals)
        for (auto& n : otherNormals) {
            Vec3 t = normalMatrix * n;
            float len = glm::length(t);
            normals.push_back(len > 1e-12f ? t / len : Vec3(0, 1, 0));
        }
    if (wantUvs) {
        if (other.uvs.size() == otherCount)
            uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
        else
            uvs.resize(base + otherCount, Vec2(0));
    }
    if (wantColors) {
        if (other.colors.size() == otherCount)
            colors.insert(colors.end(), other.colors.begin(), other.colors.end());
        else
            colors.resize(base + otherCount, Color{});
    }

    std::vector<uint32_t> added;
    added.reserve(other.indices.size());
    for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        uint32_t a = other.indices[i] + static_cast<uint32_t>(base);
        uint32_t b = other.indices[i + 1] + static_cast<uint32_t>(base);
        uint32_t c = other.indices[i + 2] + static_cast<uint32_t>(base);
        // A mirroring transform turns faces inside out unless the winding flips too.
        if (mirrored) std::swap(b, c);
        added.push_back(a);
        added.push_back(b);
        added.push_back(c);
    }

    // With no explicit ranges, slot 0 covers the whole list, so adding at the end is enough and
    // the mesh stays free of ranges.
    if (subMeshes.empty() && subMesh == 0) {
        indices.insert(indices.end(), added.begin(), added.end());
    } else {
        // Turns the implicit whole-list range into a real slot 0 before others are added;
        // otherwise the existing triangles would belong to no range.
        if (subMeshes.empty()) subMeshes.push_back(SubMesh{0, static_cast<uint32_t>(indices.size())});
        // Pads with empty ranges up to the wanted slot. Asking for slot 2 on a mesh with 36
        // indices and no ranges gives {0, 36}, {36, 0}, {36, 0}.
        while (static_cast<int>(subMeshes.size()) <= subMesh)
            subMeshes.push_back(SubMesh{static_cast<uint32_t>(indices.size()), 0});
        // The reference is taken after the padding, since push_back may move the vector's
        // elements.
        SubMesh& target = subMeshes[static_cast<size_t>(subMesh)];
        uint32_t at = target.start + target.count;
        indices.insert(indices.begin() + at, added.begin(), added.end());
        target.count += static_cast<uint32_t>(added.size());
        // Ranges starting at or behind the insertion point move back by the inserted amount. With
        // {0, 36} and {36, 12}, adding 6 indices to slot 0 gives {0, 42} and {42, 12}. The target
        // is excluded by address because an empty target starts exactly at the insertion point and
        // must stay there.
        for (auto& s : subMeshes)
            if (&s != &target && s.start >= at) s.start += static_cast<uint32_t>(added.size());
    }
    MarkChanged();
}

// Stops at the first broken rule and writes the reason to `why` if given; on success `why` is left
// untouched. An empty mesh passes.
bool Mesh::IsValid(std::string* why) const {
    auto fail = [&](const std::string& m) {
        if (why) *why = m;
        return false;
    };
    size_t n = positions.size();
    if (!normals.empty() && normals.size() != n) return fail("normals and positions differ in count");
    if (!uvs.empty() && uvs.size() != n) return fail("uvs and positions differ in count");
    if (!colors.empty() && colors.size() != n) return fail("colours and positions differ in count");
    if (indices.size() % 3 != 0) return fail("index count is not a multiple of 3");
    for (uint32_t i : indices)
        if (i >= n) return fail("index " + std::to_string(i) + " names no vertex");
    for (auto& s : subMeshes)
        if (s.start % 3 != 0 || s.count % 3 != 0 || s.start + s.count > indices.size())
            return fail("a submesh range lies outside the triangles");
    return true;
}

// ---------------------------------------------------------------- builders

Mesh Mesh::Box(const Vec3& size) {
    Mesh m;
    Vec3 h = size * 0.5f;
    struct Face {
        Vec3 n, up;
    };
    // Each face is its outward normal and the direction that counts as up on it. Faces do not
    // share vertices, so the box has 24 vertices and flat normals at its edges.
    const Face faces[6] = {{{1, 0, 0}, {0, 1, 0}},   {{-1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}},
                           {{0, -1, 0}, {0, 0, -1}}, {{0, 0, 1}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}}};
    for (auto& f : faces) {
        // Seen from outside, `right` runs left to right and `up` bottom to top.
        Vec3 right = glm::cross(f.up, -f.n);
        // Componentwise products: as the directions lie along the axes, each picks out the
        // matching half size. A box of size (2, 4, 6) has its +x face centred at (1, 0, 0).
        Vec3 c = f.n * h, r = right * h, u = f.up * h;
        auto b = static_cast<uint32_t>(m.positions.size());
        const Vec3 corners[4] = {c - r - u, c + r - u, c - r + u, c + r + u};
        const Vec2 uv[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        for (int i = 0; i < 4; ++i) {
            m.positions.push_back(corners[i]);
            m.normals.push_back(f.n);
            m.uvs.push_back(uv[i]);
        }
        // Corners are bottom left, bottom right, top left, top right. The triangles 0-3-1 and
        // 3-0-2 run clockwise seen from outside.
        for (uint32_t i : {0u, 3u, 1u, 3u, 0u, 2u}) m.indices.push_back(b + i);
    }
    m.MarkChanged();
    return m;
}

Mesh Mesh::Sphere(float radius, int segments, int rings) {
    Mesh m;
    // Fewer than 3 segments or 2 rings cannot enclose a volume, so smaller values are raised.
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    for (int i = 0; i <= rings; ++i) {
        float theta = kPi * static_cast<float>(i) / static_cast<float>(rings);
        // Runs to `segments` inclusive: the last column repeats the first position but has u = 1
        // instead of 0, so the texture does not run backwards across the seam. The defaults of 24
        // and 16 give 25 * 17 = 425 vertices.
        for (int j = 0; j <= segments; ++j) {
            float phi = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
            Vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            m.positions.push_back(n * radius);
            m.normals.push_back(n);
            m.uvs.push_back(Vec2(static_cast<float>(j) / static_cast<float>(segments),
                                 1.0f - static_cast<float>(i) / static_cast<float>(rings)));
        }
    }
    // Index of ring i, column j; a row holds segments + 1 vertices because of the seam column.
    auto at = [&](int i, int j) { return static_cast<uint32_t>(i * (segments + 1) + j); };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            // The rows at the poles collapse to a point: skip their empty triangles.
            if (i != 0) m.indices.insert(m.indices.end(), {at(i, j), at(i, j + 1), at(i + 1, j)});
            // The last ring leaves out this triangle, as the first leaves out the one above. The
            // defaults therefore give 2 * 15 * 24 = 720 triangles.
            if (i + 1 != rings) m.indices.insert(m.indices.end(), {at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)});
        }
    m.MarkChanged();
    return m;
}

namespace {
// A flat disc at height y facing up or down, added to m.
void AddCap(Mesh& m, float radius, float y, int segments, bool up) {
    // The cap adds its own centre and rim vertices instead of reusing the side's, as the rim needs
    // a vertical normal here. Rim vertex j sits at centre + 1 + j.
    auto centre = static_cast<uint32_t>(m.positions.size());
    Vec3 n(0, up ? 1.0f : -1.0f, 0);
    m.positions.push_back(Vec3(0, y, 0));
    m.normals.push_back(n);
    m.uvs.push_back(Vec2(0.5f, 0.5f));
    for (int j = 0; j <= segments; ++j) {
        float phi = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
        float c = std::cos(phi), s = std::sin(phi);
        m.positions.push_back(Vec3(c * radius, y, s * radius));
        m.normals.push_back(n);
        m.uvs.push_back(Vec2(0.5f + 0.5f * c, 0.5f + 0.5f * s));
    }
    for (int j = 0; j < segments; ++j) {
        uint32_t a = centre + 1 + static_cast<uint32_t>(j), b = a + 1;
        // The angle runs from +x towards +z, so centre, b, a faces up and the opposite order faces
        // down.
        if (up)
            m.indices.insert(m.indices.end(), {centre, b, a});
        else
            m.indices.insert(m.indices.end(), {centre, a, b});
    }
}
}  // namespace

Mesh Mesh::Cylinder(float radius, float height, int segments) {
    Mesh m;
    segments = std::max(3, segments);
    float h = height * 0.5f;
    // Adds a top and a bottom vertex per step, so top vertices have even indices and bottom ones
    // odd, and the next column is 2 further on. The last step repeats the first position with u =
    // 1.
    for (int j = 0; j <= segments; ++j) {
        float phi = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
        Vec3 n(std::cos(phi), 0, std::sin(phi));
        float u = static_cast<float>(j) / static_cast<float>(segments);
        m.positions.push_back(n * radius + Vec3(0, h, 0));
        m.normals.push_back(n);
        m.uvs.push_back(Vec2(u, 1));
        m.positions.push_back(n * radius - Vec3(0, h, 0));
        m.normals.push_back(n);
        m.uvs.push_back(Vec2(u, 0));
    }
    for (int j = 0; j < segments; ++j) {
        auto top = static_cast<uint32_t>(2 * j), bottom = top + 1, nextTop = top + 2, nextBottom = top + 3;
        m.indices.insert(m.indices.end(), {top, nextTop, bottom, nextTop, nextBottom, bottom});
    }
    AddCap(m, radius, h, segments, true);
    AddCap(m, radius, -h, segments, false);
    m.MarkChanged();
    return m;
}

Mesh Mesh::Cone(float radius, float height, int segments) {
    Mesh m;
    segments = std::max(3, segments);
    float h = height * 0.5f;
    // The y part that makes the normal perpendicular to the side. With radius 0.5 and height 1 the
    // slope is 0.5, and the side line (0.5, -1) dotted with (1, 0.5) is 0. A height of zero or
    // less gives horizontal normals.
    float slope = height > 0 ? radius / height : 0;
    auto sideNormal = [&](float phi) { return glm::normalize(Vec3(std::cos(phi), slope, std::sin(phi))); };
    for (int j = 0; j < segments; ++j) {
        float p0 = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
        float p1 = 2 * kPi * static_cast<float>(j + 1) / static_cast<float>(segments);
        auto b = static_cast<uint32_t>(m.positions.size());
        // The tip gets its own vertex per face so each face keeps its own normal there.
        m.positions.push_back(Vec3(0, h, 0));
        // The tip takes the normal at the middle angle of its face, while the rim vertices use
        // their own angles, so neighbouring faces shade smoothly along the rim.
        m.normals.push_back(sideNormal((p0 + p1) * 0.5f));
        m.uvs.push_back(Vec2((static_cast<float>(j) + 0.5f) / static_cast<float>(segments), 1));
        m.positions.push_back(Vec3(std::cos(p0) * radius, -h, std::sin(p0) * radius));
        m.normals.push_back(sideNormal(p0));
        m.uvs.push_back(Vec2(static_cast<float>(j) / static_cast<float>(segments), 0));
        m.positions.push_back(Vec3(std::cos(p1) * radius, -h, std::sin(p1) * radius));
        m.normals.push_back(sideNormal(p1));
        m.uvs.push_back(Vec2(static_cast<float>(j + 1) / static_cast<float>(segments), 0));
        m.indices.insert(m.indices.end(), {b, b + 2, b + 1});
    }
    AddCap(m, radius, -h, segments, false);
    m.MarkChanged();
    return m;
}

Mesh Mesh::Plane(float width, float depth, int xCells, int zCells) {
    Mesh m;
    // At least one cell each way, which also keeps the divisions below from dividing by zero.
    xCells = std::max(1, xCells);
    zCells = std::max(1, zCells);
    for (int k = 0; k <= zCells; ++k)
        for (int i = 0; i <= xCells; ++i) {
            float u = static_cast<float>(i) / static_cast<float>(xCells);
            float v = static_cast<float>(k) / static_cast<float>(zCells);
            m.positions.push_back(Vec3((u - 0.5f) * width, 0, (v - 0.5f) * depth));
            m.normals.push_back(Vec3(0, 1, 0));
            m.uvs.push_back(Vec2(u, v));
        }
    // Rows run along x, with xCells + 1 vertices in each. The default 10 by 10 cells give 121
    // vertices and 200 triangles.
    auto at = [&](int i, int k) { return static_cast<uint32_t>(k * (xCells + 1) + i); };
    for (int k = 0; k < zCells; ++k)
        for (int i = 0; i < xCells; ++i)
            m.indices.insert(m.indices.end(),
                             {at(i, k), at(i, k + 1), at(i + 1, k), at(i, k + 1), at(i + 1, k + 1), at(i + 1, k)});
    m.MarkChanged();
    return m;
}

Mesh Mesh::Quad(float width, float height) {
    Mesh m;
    float w = width * 0.5f, h = height * 0.5f;
    m.positions = {{-w, -h, 0}, {w, -h, 0}, {-w, h, 0}, {w, h, 0}};
    m.normals.assign(4, Vec3(0, 0, -1));
    m.uvs = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    // Same corner order and winding as a box face, which makes the front face -z.
    m.indices = {0, 3, 1, 3, 0, 2};
    m.MarkChanged();
    return m;
}

Mesh Mesh::Extrude(const std::vector<Vec2>& profile, const std::vector<Vec3>& path, bool closed, bool caps,
                   const Vec3& up) {
    Mesh m;
    const size_t np = profile.size(), nr = path.size();
    // A section or path of fewer than two points spans no surface; the result is an empty mesh
    // still at version 0.
    if (np < 2 || nr < 2) return m;
    // One frame (right, up, forward) per path point; a bend takes the mean of both tangents.
    std::vector<Vec3> rights(nr), ups(nr), forwards(nr);
    std::vector<float> along(nr, 0);
    for (size_t i = 0; i < nr; ++i) {
        // Uses the points before and after, or the point itself at an end. For (0,0,0), (0,0,1),
        // (1,0,1) the middle direction is (1, 0, 1) normalised.
        Vec3 a = path[i > 0 ? i - 1 : i], b = path[i + 1 < nr ? i + 1 : i];
        Vec3 f = b - a;
        float len = glm::length(f);
        // Coinciding neighbours give no direction, so the previous one carries on, or +z at the
        // start.
        f = len > 1e-9f ? f / len : (i > 0 ? forwards[i - 1] : Vec3(0, 0, 1));
        Vec3 r = glm::cross(up, f);
        // When the path runs along `up`, the cross product vanishes. The previous right vector is
        // kept so the section does not suddenly twist; the first point tries +z in place of `up`,
        // then falls back to the x axis.
        if (glm::length(r) < 1e-6f) r = i > 0 ? rights[i - 1] : glm::cross(Vec3(0, 0, 1), f);
        if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
        r = glm::normalize(r);
        forwards[i] = f;
        rights[i] = r;
        ups[i] = glm::cross(f, r);
        // Distance travelled along the path so far, used as v, so the texture is not stretched
        // where points are spaced unevenly.
        if (i > 0) along[i] = along[i - 1] + glm::length(path[i] - path[i - 1]);
    }
    // Maps a section point into the ring's frame: x along its right vector, y along its up vector.
    auto place = [&](size_t ring, const Vec2& p) { return path[ring] + rights[ring] * p.x + ups[ring] * p.y; };

    // Sides: every profile edge gets its own vertices, so the section keeps hard, low-poly edges.
    const size_t edges = closed ? np : np - 1;
    float u0 = 0;
    for (size_t e = 0; e < edges; ++e) {
        // The modulo joins the last point to the first; an open profile has one edge fewer and
        // never wraps.
        const Vec2 pa = profile[e], pb = profile[(e + 1) % np];
        const Vec2 d = pb - pa;
        const float elen = glm::length(d);
        // A repeated profile point makes an edge without a normal, so it adds no vertices and u
        // does not advance.
        if (elen < 1e-9f) continue;
        const Vec2 n2(d.y / elen, -d.x / elen);  // outward for a counter-clockwise profile
        const auto base = static_cast<uint32_t>(m.positions.size());
        for (size_t i = 0; i < nr; ++i) {
            Vec3 n = glm::normalize(rights[i] * n2.x + ups[i] * n2.y);
            m.positions.push_back(place(i, pa));
            m.normals.push_back(n);
            m.uvs.push_back(Vec2(u0, along[i]));
            m.positions.push_back(place(i, pb));
            m.normals.push_back(n);
            m.uvs.push_back(Vec2(u0 + elen, along[i]));
        }
        for (size_t i = 0; i + 1 < nr; ++i) {
            // Each ring adds the edge's start and end vertex, so the next ring's pair lies 2
            // further on.
            uint32_t a0 = base + static_cast<uint32_t>(2 * i), b0 = a0 + 1, a1 = a0 + 2, b1 = a0 + 3;
            m.indices.insert(m.indices.end(), {a0, b0, a1, b0, b1, a1});
        }
        u0 += elen;
    }

    // Caps need a closed outline of at least three points; otherwise the flag has no effect. A
    // square section on a two-point path gives 16 side and 8 cap vertices.
    if (caps && closed && np >= 3) {
        for (int end = 0; end < 2; ++end) {
            const size_t ring = end == 0 ? 0 : nr - 1;
            const Vec3 n = end == 0 ? -forwards[ring] : forwards[ring];
            const auto base = static_cast<uint32_t>(m.positions.size());
            for (size_t k = 0; k < np; ++k) {
                m.positions.push_back(place(ring, profile[k]));
                m.normals.push_back(n);
                // Cap uvs are the raw section coordinates, the same length units as u and v on the
                // sides.
                m.uvs.push_back(profile[k]);
            }
            // A fan over the convex section; the start cap faces backwards, so it winds the other way.
            for (uint32_t k = 1; k + 1 < np; ++k) {
                if (end == 0)
                    m.indices.insert(m.indices.end(), {base, base + k + 1, base + k});
                else
                    m.indices.insert(m.indices.end(), {base, base + k, base + k + 1});
            }
        }
    }
    m.MarkChanged();
    return m;
}
