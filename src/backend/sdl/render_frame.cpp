/*
 * Turns viewport fractions into pixels, culls spheres against a view's planes, draws the visible
 * clusters of a mesh and refills the instance matrix buffer. DrawVisibleClusters leans on
 * Frustum::Intersects, which in turn needs the unit normals that FromMatrix produces. The drawing
 * and upload code needs a current GL context; the rest is plain arithmetic.
 */
#include "backend/sdl/render_frame.h"

#include <algorithm>
#include <cmath>

#include "backend/sdl/gpu_cache.h"

namespace rr::gl {
PixelRect ViewportPixels(const Vec4& rect, int width, int height) {
    auto px = [](float f, int size) { return static_cast<int>(std::lround(f * static_cast<float>(size))); };
    PixelRect r;
    r.x = std::clamp(px(rect.x, width), 0, width);
    r.y = std::clamp(px(rect.y, height), 0, height);
    // Cut to what is left beyond the clamped origin: x 0.75 and width 0.5 of 800 pixels give x 600
    // and width min(400, 200) = 200.
    r.w = std::max(0, std::min(px(rect.z, width), width - r.x));
    r.h = std::max(0, std::min(px(rect.w, height), height - r.y));
    return r;
}

Frustum Frustum::FromMatrix(const Mat4& m) {
    // Rows of the matrix (glm is column-major: m[col][row]).
    auto row = [&](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    Frustum f;
    // Clip space keeps −w ≤ x ≤ w, so w + x ≥ 0 and w − x ≥ 0 are two planes; y and z follow
    // alike.
    f.planes[0] = r3 + r0;
    f.planes[1] = r3 - r0;
    f.planes[2] = r3 + r1;
    f.planes[3] = r3 - r1;
    f.planes[4] = r3 + r2;
    f.planes[5] = r3 - r2;
    for (Vec4& p : f.planes) {
        // Unit normals make the plane equation a distance in world units, comparable with a
        // sphere's radius.
        float len = glm::length(Vec3(p));
        if (len > 0) p /= len;
    }
    return f;
}

// Conservative: a sphere just outside a corner can pass, but one that touches the frustum is not
// rejected.
bool Frustum::Intersects(const Vec3& c, float radius) const {
    for (const Vec4& p : planes)
        if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -radius) return false;
    return true;
}

int DrawVisibleClusters(const std::vector<MeshCluster>& clusters, const Mat4& model, const Frustum& frustum,
                        const Vec3& origin, float maxDistance, long long& triangles) {
    // The longest axis keeps the sphere large enough under uneven scale: scales 1, 2, 1 turn
    // radius 3 into 6.
    const float scale =
        std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    int draws = 0;
    uint32_t runStart = 0, runCount = 0;
    auto flush = [&]() {
        if (!runCount) return;
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(runCount), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(static_cast<size_t>(runStart) * sizeof(uint32_t)), 1);
        ++draws;
        triangles += runCount / 3;
        runCount = 0;
    };
    for (const MeshCluster& c : clusters) {
        Vec3 center = Vec3(model * Vec4(c.center, 1.0f));
        float r = c.radius * scale;
        if (glm::length(center - origin) - r > maxDistance || !frustum.Intersects(center, r)) {
            flush();
            continue;
        }
        // Index ranges that touch become one draw: start 0 count 300, then start 300 count 150,
        // draws 450 indices.
        if (runCount && runStart + runCount == c.start) {
            runCount += c.count;
        } else {
            flush();
            runStart = c.start;
            runCount = c.count;
        }
    }
    flush();
    return draws;
}

InstanceBuffer::~InstanceBuffer() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
}

void InstanceBuffer::Upload(const std::vector<Mat4>& matrices) {
    if (!vbo_) glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(matrices.size() * sizeof(Mat4)), matrices.data(),
                 GL_STREAM_DRAW);
}
}  // namespace rr::gl
