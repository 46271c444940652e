#pragma once
// Off-screen framebuffers: the multisampled scene, the resolved picture that screenshots, the
// screen effect and the UI use, and the sun's shadow map.
#include <epoxy/gl.h>

namespace rr::gl {
/// A framebuffer with one colour attachment and optionally depth.
class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget() { Free(); }
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    /// (Re)creates the target when its size or sample count differ. `samples` > 1 makes a
    /// multisampled target (colour in a renderbuffer); otherwise colour is a texture. False when
    /// the framebuffer is incomplete.
    bool Ensure(int width, int height, int samples, bool depth);
    /// Releases the GL objects.
    void Free();
    /// Binds it for drawing, with a full viewport.
    void Bind() const;

    GLuint fbo() const { return fbo_; }
    /// The colour texture (0 for a multisampled target).
    GLuint colorTexture() const { return colorTex_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }

private:
    GLuint fbo_ = 0, colorTex_ = 0, colorRb_ = 0, depthRb_ = 0;
    int width_ = 0, height_ = 0, samples_ = 0;
    bool depth_ = false;
};

/// A depth texture the sun's shadow casters are drawn into, sampled with depth comparison.
class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap() { Free(); }
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    /// (Re)creates the map at size×size texels; false when the framebuffer is incomplete. A
    /// packed map keeps depth in an RGBA8 colour texture (read with plain lookups), else in a
    /// depth texture read with depth comparison.
    bool Ensure(int size, bool packed = false);
    /// Releases the GL objects.
    void Free();
    GLuint fbo() const { return fbo_; }
    GLuint texture() const { return tex_; }
    int size() const { return size_; }
    bool packed() const { return packed_; }

private:
    GLuint fbo_ = 0, tex_ = 0, depthRb_ = 0;
    int size_ = 0;
    bool packed_ = false;
};
}  // namespace rr::gl
