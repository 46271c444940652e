#pragma once
// What the scene passes of one frame share: the renderers gathered once per frame with their
// world matrices and bounds, the view being drawn, the scene's lighting, the per-instance matrix
// buffer and the frame's counters.
#include <epoxy/gl.h>

#include <vector>

#include "engine/core/math.h"

class MeshRenderer;
class Camera;

namespace rr::gl {
struct GpuMesh;
struct MeshCluster;

/// A live mesh renderer with what this frame knows about it.
struct FrameItem {
    const MeshRenderer* renderer = nullptr;
    GpuMesh* mesh = nullptr;
    Mat4 model{1.0f};
    Vec3 center{0};  ///< world bounding sphere
    float radius = 0;
    unsigned layerBit = 1;
};

/// Six planes (inward normals, xyz·p + w ≥ 0 inside) of a view-projection matrix.
struct Frustum {
    Vec4 planes[6];
    /// The planes of a clip-space matrix (OpenGL depth range −1..1).
    static Frustum FromMatrix(const Mat4& viewProj);
    /// True when a sphere is at least partly inside.
    bool Intersects(const Vec3& center, float radius) const;
};

/// The view one camera draws.
struct ViewInfo {
    const Camera* camera = nullptr;
    Mat4 view{1.0f}, proj{1.0f}, viewProj{1.0f};
    Vec3 position{0}, forward{0, 0, 1};
    float far = 1000;  ///< far plane after the quality draw distance
    float aspect = 1;
    float fovDegrees = 60;  ///< vertical field of view (perspective)
    int heightPixels = 1;   ///< viewport height
    bool orthographic = false;
    int cullingMask = -1;
    Frustum frustum;
};

/// The sun, ambient light and fog of the scene, ready for the shaders.
struct Lighting {
    bool hasSun = false;
    Vec3 toLight{0, 1, 0};  ///< unit vector towards the sun
    Vec3 lightColor{0};     ///< colour times intensity
    Vec3 ambient{0.4f};
    int fogMode = 0;  ///< 0 off, 1 linear, 2 exponential, 3 exponential squared
    Vec3 fogColor{0.7f};
    float fogDensity = 0, fogStart = 0, fogEnd = 300;
    // Shadows (set by the shadow pass for the view being drawn).
    bool shadows = false;
    bool softShadows = false;
    bool packedShadows = false;  ///< the map holds depth packed into RGBA8, not a depth texture
    GLuint shadowTexture = 0;
    Mat4 shadowMatrix{1.0f};  ///< world to shadow-map texture space (0–1)
    float shadowTexel = 0;    ///< one texel in map uv
    float shadowNormalOffset = 0;
    float shadowFadeStart = 0, shadowFadeEnd = 0;
};

/// Counters of one frame.
struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;        ///< scene draws (meshes, sky, particles) over all cameras
    int instances = 0;        ///< mesh instances drawn
    long long triangles = 0;  ///< mesh triangles drawn
    int shadowDrawCalls = 0;
    int shadowInstances = 0;
    int particles = 0;
    int uiDrawCalls = 0;
    int uiQuads = 0;
    /// Back to zero.
    void Clear() { *this = RenderStats{}; }
};

/// A rectangle of window pixels, origin bottom left.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};
/// A camera's viewport (fractions of the window) in pixels of a width × height window, clipped to
/// it; w or h is 0 when nothing of it is on screen.
PixelRect ViewportPixels(const Vec4& rect, int width, int height);

/// Draws the clusters of one mesh instance that touch `frustum` and lie within `maxDistance` of
/// `origin`, merging neighbours into one call; the mesh's VAO and instance must be bound. Returns
/// the number of draw calls and adds the triangles drawn.
int DrawVisibleClusters(const std::vector<MeshCluster>& clusters, const Mat4& model, const Frustum& frustum,
                        const Vec3& origin, float maxDistance, long long& triangles);

/// A growing vertex buffer of per-instance matrices, refilled by each pass.
class InstanceBuffer {
public:
    ~InstanceBuffer();
    /// Replaces the contents (the old storage is orphaned, so draws still in flight keep theirs).
    void Upload(const std::vector<Mat4>& matrices);
    GLuint id() const { return vbo_; }

private:
    GLuint vbo_ = 0;
};
}  // namespace rr::gl
