/*
 * Builds meshes out of simple solids, sorted by material slot. The shape methods of MeshKit make a
 * part and pass it to Add, which moves it into place and appends it to its slot's mesh with the
 * tint set at that moment; Finish then joins the slots into one mesh with an index range for each.
 * Skin is the general builder for surfaces stretched over rings of points, and Plate is a thin use
 * of it. The free functions at the end work on whole meshes: flat shading, livery uvs, and the
 * triangles of a disc whose points the caller has laid out.
 */
#include "game/art/mesh_kit.h"

#include <algorithm>
#include <cmath>

namespace art {
namespace {

// Turns a solid built along y onto the wanted axis.
Mat4 AxisTurn(Axis axis) {
    // These are pure rotations, so no face is mirrored: +y goes to -x for Axis::X and to +z for
    // Axis::Z.
    switch (axis) {
        case Axis::X:
            return glm::rotate(Mat4(1.0f), glm::radians(90.0f), Vec3(0, 0, 1));
        case Axis::Z:
            return glm::rotate(Mat4(1.0f), glm::radians(90.0f), Vec3(1, 0, 0));
        default:
            return Mat4(1.0f);
    }
}

// One triangle facing `normal`; the winding is chosen from the normal, so hand-built parts can
// never come out inside out.
void Triangle(Mesh& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& na, const Vec3& nb, const Vec3& nc,
              const Vec2& ua, const Vec2& ub, const Vec2& uc) {
    // Read before the insert, so it is the index the first new corner gets. Corners are not shared
    // between triangles, which lets neighbours keep different normals along an edge.
    auto base = static_cast<uint32_t>(m.positions.size());
    m.positions.insert(m.positions.end(), {a, b, c});
    m.normals.insert(m.normals.end(), {na, nb, nc});
    m.uvs.insert(m.uvs.end(), {ua, ub, uc});
    Vec3 face = glm::cross(b - a, c - a);
    // The cross product is compared with the sum of the three corner normals, so smooth normals
    // that lean apart still settle on one side. A zero result keeps the order given.
    if (glm::dot(face, na + nb + nc) >= 0)
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
    else
        m.indices.insert(m.indices.end(), {base, base + 2, base + 1});
}

// A quad a-b-c-d (in order around its edge) facing `n`.
void Quad(Mesh& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& na, const Vec3& nb,
          const Vec3& nc, const Vec3& nd, const Vec2& ua, const Vec2& ub, const Vec2& uc, const Vec2& ud) {
    // Split along the diagonal a-c; the quad adds six vertices, with a and c stored twice.
    Triangle(m, a, b, c, na, nb, nc, ua, ub, uc);
    Triangle(m, a, c, d, na, nc, nd, ua, uc, ud);
}

// A tube along y, centred on the origin.
Mesh TubeY(float outer, float inner, float length, int segments) {
    Mesh m;
    const float h = length * 0.5f;
    for (int j = 0; j < segments; ++j) {
        float p0 = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
        // The last segment ends at 2π and not back at index 0, so u runs up to 1 at the seam
        // instead of jumping back to 0 across one face.
        float p1 = 2 * kPi * static_cast<float>(j + 1) / static_cast<float>(segments);
        Vec3 d0(std::cos(p0), 0, std::sin(p0)), d1(std::cos(p1), 0, std::sin(p1));
        float u0 = static_cast<float>(j) / static_cast<float>(segments);
        float u1 = static_cast<float>(j + 1) / static_cast<float>(segments);
        Vec3 up(0, h, 0);
        // Outside, inside (facing the hole), then the two rings.
        Quad(m, d0 * outer - up, d1 * outer - up, d1 * outer + up, d0 * outer + up, d0, d1, d1, d0, {u0, 0}, {u1, 0},
             {u1, 1}, {u0, 1});
        // Negated directions as normals make Triangle wind these faces towards the hole.
        Quad(m, d0 * inner - up, d1 * inner - up, d1 * inner + up, d0 * inner + up, -d0, -d1, -d1, -d0, {u0, 0},
             {u1, 0}, {u1, 1}, {u0, 1});
        for (float side : {-1.0f, 1.0f}) {
            Vec3 n(0, side, 0), y = up * side;
            Quad(m, d0 * inner + y, d1 * inner + y, d1 * outer + y, d0 * outer + y, n, n, n, n, {u0, 0}, {u1, 0},
                 {u1, 1}, {u0, 1});
        }
    }
    m.MarkChanged();
    return m;
}
}  // namespace

// At least one slot is made even for zero or less; the clamp in Add needs that to have a valid
// range.
MeshKit::MeshKit(int slots) : parts_(static_cast<size_t>(std::max(1, slots))) {}

// All shapes go through here. A slot out of range is clamped to the nearest one, and the part's
// own colours and slot ranges are not carried over.
void MeshKit::Add(int slot, const Mesh& part, const Mat4& transform) {
    // Every part carries normals and uvs (the engine's builders make both), so a plain copy
    // moved by the transform is enough; bounds are worked out once, in Finish.
    Mesh& m = parts_[static_cast<size_t>(std::clamp(slot, 0, static_cast<int>(parts_.size()) - 1))];
    const auto base = static_cast<uint32_t>(m.positions.size());
    const glm::mat3 linear(transform);
    // Normals need the inverse transpose once a scale is uneven. For an ellipsoid with y radius
    // 0.22 a normal's y is divided by 0.22, not multiplied, which keeps it square to the flattened
    // surface.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    const bool mirrored = glm::determinant(linear) < 0;
    for (const Vec3& p : part.positions) m.positions.push_back(Vec3(transform * Vec4(p, 1.0f)));
    for (size_t i = 0; i < part.positions.size(); ++i) {
        // Fallbacks keep normals, uvs and colours exactly as long as the positions, which Finish
        // relies on when it joins the arrays.
        Vec3 n = i < part.normals.size() ? normalMatrix * part.normals[i] : Vec3(0, 1, 0);
        m.normals.push_back(glm::length(n) > 1e-12f ? glm::normalize(n) : Vec3(0, 1, 0));
        m.uvs.push_back(i < part.uvs.size() ? part.uvs[i] : Vec2(0));
        m.colors.push_back(tint_);
    }
    for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
        uint32_t a = base + part.indices[i], b = base + part.indices[i + 1], c = base + part.indices[i + 2];
        if (mirrored) std::swap(b, c);  // a mirror would turn the faces inside out
        m.indices.insert(m.indices.end(), {a, b, c});
    }
}

void MeshKit::Box(int slot, const Vec3& min, const Vec3& max) {
    // Size and centre come out the same whichever corner is the larger, so min and max may be
    // swapped on any axis.
    Vec3 size = glm::abs(max - min);
    Add(slot, Mesh::Box(size), glm::translate(Mat4(1.0f), (min + max) * 0.5f));
}

void MeshKit::MirroredBox(int slot, const Vec3& min, const Vec3& max) {
    Box(slot, min, max);
    // The x range is negated and its ends exchanged: 0.5 to 0.7 becomes -0.7 to -0.5. It is a
    // second plain box, not a reflection, so its uvs are not mirrored.
    Box(slot, Vec3(-max.x, min.y, min.z), Vec3(-min.x, max.y, max.z));
}

void MeshKit::Beam(int slot, const Vec3& a, const Vec3& b, float thickness) {
    const Vec3 along = b - a;
    const float length = glm::length(along);
    // A beam without length has no direction to divide out, so nothing is added.
    if (length < 1e-6f) return;
    const Vec3 z = along / length;
    // A nearly upright beam takes x as its helper axis, because the cross product with y would
    // shrink towards zero there.
    const Vec3 up = std::abs(z.y) < 0.99f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    const Vec3 x = glm::normalize(glm::cross(up, z));
    const Vec3 y = glm::cross(z, x);
    // The box is built along z, so the columns map z onto the beam's direction and the origin onto
    // its middle. The ends are cut square at a and b.
    Mat4 t(Vec4(x, 0), Vec4(y, 0), Vec4(z, 0), Vec4((a + b) * 0.5f, 1));
    Add(slot, Mesh::Box(Vec3(thickness, thickness, length)), t);
}

// Joins each ring to the next with a band of quads. All rings need the same number of points in
// the same order, since point j is joined to point j; fewer than two rings or points, or unequal
// rings, add nothing.
void MeshKit::Skin(int slot, const std::vector<std::vector<Vec3>>& rings, bool closedRings, bool caps,
                   float creaseDegrees) {
    const size_t nr = rings.size(), np = rings.empty() ? 0 : rings[0].size();
    if (nr < 2 || np < 2) return;
    for (const auto& r : rings)
        if (r.size() != np) return;
    const size_t nq = closedRings ? np : np - 1;  // faces around each ring
    // Wrapping j lets the last face of a closed ring reach back to point 0.
    auto at = [&](size_t i, size_t j) { return rings[i][j % np]; };
    Vec3 middle(0);
    for (const auto& r : rings)
        for (const Vec3& p : r) middle += p;
    middle /= static_cast<float>(nr * np);

    // Face normals from the diagonals (quads between shrinking rings need not be flat), then one
    // sign for all so they turn away from the middle.
    std::vector<Vec3> faces((nr - 1) * nq);
    float outward = 0;
    for (size_t i = 0; i + 1 < nr; ++i)
        for (size_t j = 0; j < nq; ++j) {
            const Vec3 a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
            // The product of the diagonals grows with the quad's area, so large faces count for
            // more in `outward` and slivers hardly sway the common sign.
            const Vec3 n = glm::cross(c - a, d - b);
            outward += glm::dot(n, (a + b + c + d) * 0.25f - middle);
            faces[i * nq + j] = n;
        }
    const float sign = outward < 0 ? -1.0f : 1.0f;
    // A face with no area gets a zero normal, which marks it to be skipped when the triangles are
    // made.
    for (Vec3& n : faces) n = glm::length(n) > 1e-12f ? glm::normalize(n * sign) : Vec3(0);

    // A corner shares the normal of the neighbouring faces that meet its own face gently enough.
    const float smooth = std::cos(glm::radians(creaseDegrees));
    // Normal of ring i's point j as seen from face (fi, fj). Up to four faces touch the point: the
    // bands before and after the ring, and the faces before and after the point.
    auto corner = [&](size_t fi, size_t fj, size_t i, size_t j) {
        const Vec3 own = faces[fi * nq + fj];
        Vec3 sum(0);
        // The first and last rings have a band on one side only; the two limits keep gi inside the
        // face table.
        for (size_t gi = i > 0 ? i - 1 : 0; gi <= std::min(i, nr - 2); ++gi)
            for (int dj = -1; dj <= 0; ++dj) {
                long gj = static_cast<long>(j) + dj;
                // On a closed ring j = 0 looks back to face nq - 1, and j = nq wraps to face 0. On
                // an open one those neighbours do not exist.
                if (closedRings)
                    gj = (gj + static_cast<long>(nq)) % static_cast<long>(nq);
                else if (gj < 0 || gj >= static_cast<long>(nq))
                    continue;
                const Vec3 other = faces[gi * nq + static_cast<size_t>(gj)];
                if (glm::dot(own, other) >= smooth) sum += other;
            }
        // With a crease of 0 the limit is 1, and rounding can leave even a face's product with
        // itself just below that; the face's own normal then stands in.
        return glm::length(sum) > 1e-9f ? glm::normalize(sum) : own;
    };
    Mesh m;
    auto emit = [&](const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& na, const Vec3& nb, const Vec3& nc,
                    const Vec2& ua, const Vec2& ub, const Vec2& uc) {
        // Where a ring closes to a point, one triangle of each quad collapses; it is dropped here
        // and the other is kept.
        if (glm::length(glm::cross(b - a, c - a)) > 1e-8f) Triangle(m, a, b, c, na, nb, nc, ua, ub, uc);
    };
    for (size_t i = 0; i + 1 < nr; ++i)
        for (size_t j = 0; j < nq; ++j) {
            if (glm::length(faces[i * nq + j]) < 0.5f) continue;
            const size_t k = (j + 1) % np;
            const Vec3 na = corner(i, j, i, j), nb = corner(i, j, i, j + 1);
            const Vec3 nc = corner(i, j, i + 1, j + 1), nd = corner(i, j, i + 1, j);
            const float u0 = static_cast<float>(j) / static_cast<float>(nq);
            const float u1 = static_cast<float>(j + 1) / static_cast<float>(nq);
            // Both uvs count points and rings, not distance, so unevenly spaced rings stretch the
            // texture.
            const float v0 = static_cast<float>(i) / static_cast<float>(nr - 1);
            const float v1 = static_cast<float>(i + 1) / static_cast<float>(nr - 1);
            emit(rings[i][j], rings[i][k], rings[i + 1][k], na, nb, nc, {u0, v0}, {u1, v0}, {u1, v1});
            emit(rings[i][j], rings[i + 1][k], rings[i + 1][j], na, nc, nd, {u0, v0}, {u1, v1}, {u0, v1});
        }
    // Each cap is a fan around the average of the ring's points, so the outline has to be one
    // whose whole edge can be seen from there.
    if (caps && closedRings) {
        for (size_t end : {size_t(0), nr - 1}) {
            const std::vector<Vec3>& r = rings[end];
            Vec3 c(0), n(0);
            for (size_t j = 0; j < np; ++j) {
                c += r[j];
                n += glm::cross(r[j], r[(j + 1) % np]);  // Newell's sum: the ring's plane
            }
            c /= static_cast<float>(np);
            if (glm::length(n) < 1e-9f) continue;  // the skin closes in a point here
            Vec3 next(0);
            for (const Vec3& p : rings[end == 0 ? 1 : nr - 2]) next += p;
            next /= static_cast<float>(np);
            n = glm::normalize(n);
            // The cap faces away from the neighbouring ring's middle, so it points outwards
            // whichever way the ring is listed.
            if (glm::dot(n, c - next) < 0) n = -n;
            for (size_t j = 0; j < np; ++j) emit(c, r[j], r[(j + 1) % np], n, n, n, {0.5f, 0.5f}, {0, 0}, {1, 0});
        }
    }
    m.MarkChanged();
    Add(slot, m);
}

// The corners must run in order around the edge. A crease of 0 keeps the sides flat-shaded, and
// the caps of Skin form the two faces.
void MeshKit::Plate(int slot, const std::vector<Vec3>& corners, const Vec3& offset) {
    std::vector<Vec3> moved = corners;
    for (Vec3& p : moved) p += offset;
    Skin(slot, {corners, moved}, true, true, 0.0f);
}

// Colours the parts added from now on; those already added keep theirs. Once a colour other than
// the default has been set the kit stays tinted, even if the default is set again.
void MeshKit::Tint(const Color& colour) {
    tint_ = colour;
    tinted_ = tinted_ || colour != Color{};
}

void MeshKit::BoxAt(int slot, const Vec3& centre, const Vec3& size, const Vec3& eulerDegrees) {
    // Read from the right: the box turns about its own middle and is then moved to `centre`.
    Mat4 t = glm::translate(Mat4(1.0f), centre) * glm::mat4_cast(rr::EulerToQuat(eulerDegrees));
    Add(slot, Mesh::Box(size), t);
}

void MeshKit::Cylinder(int slot, const Vec3& centre, float radius, float length, Axis axis, int segments) {
    Add(slot, Mesh::Cylinder(radius, length, segments), glm::translate(Mat4(1.0f), centre) * AxisTurn(axis));
}

void MeshKit::Tube(int slot, const Vec3& centre, float outer, float inner, float length, Axis axis, int segments) {
    // Fewer than three segments would enclose no area.
    Add(slot, TubeY(outer, inner, length, std::max(3, segments)), glm::translate(Mat4(1.0f), centre) * AxisTurn(axis));
}

void MeshKit::Cone(int slot, const Vec3& base, float radius, float height, int segments) {
    // Moved up by half the height, so `base` gives the foot of the cone and not its middle; a 0.5
    // m cone on y = 6.6 is centred at 6.85.
    Add(slot, Mesh::Cone(radius, height, segments), glm::translate(Mat4(1.0f), base + Vec3(0, height * 0.5f, 0)));
}

void MeshKit::Ellipsoid(int slot, const Vec3& centre, const Vec3& radii, int segments, int rings) {
    // Scaling comes before the move, so the radii do not stretch the centre's position.
    Add(slot, Mesh::Sphere(1.0f, segments, rings), glm::scale(glm::translate(Mat4(1.0f), centre), radii));
}

void MeshKit::Prism(int slot, const std::vector<Vec2>& section, float z0, float z1) {
    // The section lies in the xy plane. Unlike the corners of Box, z0 and z1 are passed on in the
    // order given.
    Add(slot, Mesh::Extrude(section, {Vec3(0, 0, z0), Vec3(0, 0, z1)}, true, true));
}

Mesh MeshKit::Finish() {
    // Joined in slot order, each slot's triangles follow the previous slot's: one range per slot,
    // an empty range for a slot that got nothing.
    Mesh m;
    // With 36, 0 and 12 indices in three slots the ranges are (0, 36), (36, 0) and (36, 12), so a
    // slot's number stays its place in subMeshes.
    for (const Mesh& part : parts_) {
        const auto start = static_cast<uint32_t>(m.indices.size());
        const auto base = static_cast<uint32_t>(m.positions.size());
        m.positions.insert(m.positions.end(), part.positions.begin(), part.positions.end());
        m.normals.insert(m.normals.end(), part.normals.begin(), part.normals.end());
        m.uvs.insert(m.uvs.end(), part.uvs.begin(), part.uvs.end());
        // Colours go in for all slots or for none, so the array is either empty or as long as the
        // positions.
        if (tinted_) m.colors.insert(m.colors.end(), part.colors.begin(), part.colors.end());
        for (uint32_t i : part.indices) m.indices.push_back(base + i);
        m.subMeshes.push_back(SubMesh{start, static_cast<uint32_t>(part.indices.size())});
    }
    m.MarkChanged();
    return m;
}

// Gives each triangle three vertices of its own with the normal its winding implies, so faces must
// already be wound outwards. Uvs and colours are copied only if there is one for each vertex.
void FlatShade(Mesh& m) {
    Mesh out;
    const bool uvs = m.uvs.size() == m.positions.size();
    const bool colours = m.colors.size() == m.positions.size();
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        uint32_t k[3] = {m.indices[i], m.indices[i + 1], m.indices[i + 2]};
        Vec3 n = glm::cross(m.positions[k[1]] - m.positions[k[0]], m.positions[k[2]] - m.positions[k[0]]);
        float len = glm::length(n);
        n = len > 1e-12f ? n / len : Vec3(0, 1, 0);
        for (uint32_t v : k) {
            out.indices.push_back(static_cast<uint32_t>(out.positions.size()));
            out.positions.push_back(m.positions[v]);
            out.normals.push_back(n);
            if (uvs) out.uvs.push_back(m.uvs[v]);
            if (colours) out.colors.push_back(m.colors[v]);
        }
    }
    // Index order is unchanged, so the slot ranges still hold.
    out.subMeshes = m.subMeshes;
    out.MarkChanged();
    m = std::move(out);
}

// Lays the slot's uvs flat onto the body from the side and the ends. v runs from y0 to y1 and is
// held to 0..1 beyond them: with y0 = 1 and y1 = 4 a point at 2.5 gets 0.5. An empty slot or a
// mesh without matching normals is left as it is.
void ProjectLivery(Mesh& m, int slot, float y0, float y1) {
    SubMesh range = m.GetSubMesh(slot);
    if (range.count == 0 || m.normals.size() != m.positions.size()) return;
    if (m.uvs.size() != m.positions.size()) m.uvs.resize(m.positions.size(), Vec2(0));
    Vec3 lo(1e9f), hi(-1e9f);
    // Goes through the indices, so only vertices this slot uses set the bounds.
    for (uint32_t i = range.start; i < range.start + range.count; ++i) {
        lo = glm::min(lo, m.positions[m.indices[i]]);
        hi = glm::max(hi, m.positions[m.indices[i]]);
    }
    const float width = std::max(1e-3f, hi.x - lo.x), length = std::max(1e-3f, hi.z - lo.z);
    const float height = std::max(1e-3f, y1 - y0);
    for (uint32_t i = range.start; i < range.start + range.count; ++i) {
        uint32_t v = m.indices[i];
        const Vec3& p = m.positions[v];
        const Vec3& n = m.normals[v];
        // Faces turned mainly along z take u across the width, the others, roofs included, along
        // the length. Opposite points on the two sides share a u, so z = 4 on a body from -8 to 8
        // gives 0.75 on both.
        float u = std::abs(n.z) > std::abs(n.x) + 1e-3f ? (p.x - lo.x) / width : (p.z - lo.z) / length;
        m.uvs[v] = Vec2(u, std::clamp((p.y - y0) / height, 0.0f, 1.0f));
    }
    m.MarkChanged();
}
// Expects the centre at index 0, then `rings` circles of `segments` points from the inside out,
// turning from +x towards +z, and no uvs yet, since they are appended. The texture repeats every 8
// units.
void FinishDisc(Mesh& m, int rings, int segments) {
    for (auto& p : m.positions) m.uvs.push_back(Vec2(p.x, p.z) / 8.0f);
    // Index of point j on circle i, counted from 1, with j wrapped at either end: for 8 segments
    // ring(2, 8) is 1 + 8 + 0 = 9, the same as ring(2, 0).
    auto ring = [&](int i, int j) {
        return static_cast<uint32_t>(1 + (i - 1) * segments + ((j % segments) + segments) % segments);
    };
    // Seen from above, each triangle runs clockwise (a left-handed world), so its normal points up.
    for (int j = 0; j < segments; ++j) m.indices.insert(m.indices.end(), {0u, ring(1, j + 1), ring(1, j)});
    // Two triangles for each gap between neighbouring circles; a single circle has only the fan
    // around the centre.
    for (int i = 1; i < rings; ++i)
        for (int j = 0; j < segments; ++j)
            m.indices.insert(m.indices.end(), {ring(i, j), ring(i, j + 1), ring(i + 1, j), ring(i, j + 1),
                                               ring(i + 1, j + 1), ring(i + 1, j)});
    // Has to follow the index loops, as the normals are worked out from the triangles.
    m.RecalculateNormals();
    m.MarkChanged();
}
}  // namespace art
