/*
 * Draws a frame from the live cameras to the finished picture and hands that picture out for
 * showing or reading. RenderFrame picks the framebuffers, gathers the scene once, runs DrawCamera
 * for each camera, resolves multisampling, then adds the screen effect and the UI. sceneFbo_ is
 * where cameras draw and finalFbo_ where the result ends up; they differ only when samples have to
 * be resolved. Init must succeed first, and after RenderFrame the order is Present, buffer swap,
 * FrameShown.
 */
#include "backend/sdl/renderer.h"

#include <algorithm>
#include <cmath>

#include "backend/sdl/gl_state.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_settings.h"

namespace rr::gl {
namespace {
Vec3 Rgb(const Color& c) { return Vec3(c.r, c.g, c.b); }
// Frames between sweeps of GPU copies whose meshes and textures are gone.
constexpr long long kPruneInterval = 300;
}  // namespace

bool Renderer::Init(std::string& error) {
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string renderer = name ? name : "";
    // Must be known before the shadow pass is initialised below, which takes it as an argument;
    // EffectiveSamples uses it later.
    software_ = renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos ||
                renderer.find("SwiftShader") != std::string::npos || renderer.find("swrast") != std::string::npos;
    if (!scene_.Init(error) || !shadows_.Init(error, software_) || !sky_.Init(error) || !particles_.Init(error) ||
        !ui_.Init(error))
        return false;
    // The world is left-handed: a front face runs clockwise as the camera sees it.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    return true;
}

// Expects a freshly constructed Lighting: without a sun or fog the matching fields are not written
// and keep their defaults, which mean "off".
void Renderer::SetUpLighting(Lighting& light) const {
    if (const Light* sun = Light::Sun(); sun && sun->intensity > 0) {
        light.hasSun = true;
        // The light's direction is the way its rays travel, while the shaders want the way back to
        // the sun.
        light.toLight = -glm::normalize(sun->direction());
        light.lightColor = Rgb(sun->color) * sun->intensity;
    }
    light.ambient = Rgb(RenderSettings::ambientLight) * RenderSettings::ambientIntensity;
    if (RenderSettings::fog) {
        switch (RenderSettings::fogMode) {
            case FogMode::Linear:
                light.fogMode = 1;
                break;
            case FogMode::Exponential:
                light.fogMode = 2;
                break;
            case FogMode::ExponentialSquared:
                light.fogMode = 3;
                break;
        }
    }
    light.fogColor = Rgb(RenderSettings::fogColor);
    light.fogDensity = RenderSettings::fogDensity;
    light.fogStart = RenderSettings::fogStartDistance;
    light.fogEnd = RenderSettings::fogEndDistance;
}

// Only the viewport's size shapes the view, through aspect and pixel height; its position is left
// to glViewport.
ViewInfo Renderer::MakeView(const Camera& cam, int, int, int vw, int vh) const {
    ViewInfo v;
    v.camera = &cam;
    v.aspect = static_cast<float>(vw) / static_cast<float>(std::max(1, vh));
    v.far = cam.farClipPlane;
    // A draw distance of 0 or less sets no limit; otherwise the nearer one wins, so a far plane of
    // 1000 with a distance of 300 gives 300.
    if (QualitySettings::drawDistance > 0) v.far = std::min(v.far, QualitySettings::drawDistance);
    // Keeps the far plane beyond the near one even with a tiny draw distance, since equal planes
    // would make the projection divide by zero.
    v.far = std::max(v.far, cam.nearClipPlane * 1.01f);
    v.view = cam.ViewMatrix();
    v.proj = cam.ProjectionMatrix(v.aspect, v.far);
    v.viewProj = v.proj * v.view;
    v.position = cam.transform()->position();
    v.forward = cam.transform()->forward();
    v.fovDegrees = cam.fieldOfView;
    v.heightPixels = vh;
    v.orthographic = cam.orthographic;
    v.cullingMask = cam.cullingMask;
    v.frustum = Frustum::FromMatrix(v.viewProj);
    return v;
}

void Renderer::DrawCamera(const Camera& cam, int width, int height, const Lighting& base) {
    const PixelRect r = ViewportPixels(cam.rect, width, height);
    const int vx = r.x, vy = r.y, vw = r.w, vh = r.h;
    if (vw <= 0 || vh <= 0) return;
    ViewInfo view = MakeView(cam, vx, vy, vw, vh);
    // A copy for each camera, because the shadow pass fills in shadow fields that hold for this
    // view alone.
    Lighting light = base;
    shadows_.Render(scene_.items(), view, light, stats_);

    // Bound only after the shadow pass, which renders into its own map and so changes framebuffer
    // and viewport.
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glViewport(vx, vy, vw, vh);
    // glClear ignores the viewport but obeys the scissor; without it one camera's clear would wipe
    // the others' pictures.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    // A depth clear does nothing while depth writes are masked, as an earlier pass may have left
    // them.
    glDepthMask(GL_TRUE);
    const Material* sky = RenderSettings::skybox.get();
    switch (cam.clearFlags) {
        case CameraClearFlags::Skybox:
            if (sky) {
                // Colour needs no clearing, as the sky drawn below fills what the opaque meshes
                // leave open. Without a sky material the case falls through to the background
                // colour.
                glClear(GL_DEPTH_BUFFER_BIT);
                break;
            }
            [[fallthrough]];
        case CameraClearFlags::SolidColor:
            glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Depth:
            // Keeps the colours of the cameras before it, so this one draws on top of their
            // picture whatever their depths were.
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }
    scene_.Prepare(view, light);
    scene_.DrawOpaque(view, light, textures_, stats_);
    // The sky comes after the opaque meshes, whose depth it is tested against, and before the
    // transparent ones, which must blend over it.
    if (cam.clearFlags == CameraClearFlags::Skybox && sky)
        sky_.Draw(*sky, view, light, static_cast<float>(Time::unscaledTime), stats_);
    scene_.DrawTransparent(view, light, textures_, stats_);
    particles_.Draw(view, light, textures_, stats_);
    // Blits obey the scissor too, so one left on would cut the resolve down to this camera's
    // viewport.
    glDisable(GL_SCISSOR_TEST);
    ++stats_.cameras;
}

void Renderer::RenderFrame(int width, int height, bool keepFrame) {
    stats_.Clear();
    ++frame_;
    width_ = width = std::max(1, width), height_ = height = std::max(1, height);
    samples_ = EffectiveSamples(QualitySettings::antiAliasing);
    // If the multisampled target cannot be made, the frame goes on without anti-aliasing.
    if (samples_ && !msaa_.Ensure(width, height, samples_, true)) samples_ = 0;
    // The picture the cameras draw: multisampled, or an off-screen one that is kept, or else the
    // back buffer itself. It is finished where it is resolved.
    if (samples_) {
        sceneFbo_ = msaa_.fbo();
    } else if (keepFrame) {
        // Cameras draw straight into this target, so it needs depth; as a mere resolve target
        // further down it does without.
        if (!sceneColor_.Ensure(width, height, 0, true)) return;
        sceneFbo_ = sceneColor_.fbo();
    } else {
        sceneFbo_ = 0;
    }
    // With 4 samples and a kept frame, cameras draw into msaa_ and the result goes to sceneColor_;
    // with 4 samples and no kept frame it goes to the back buffer, 0. Without samples both names
    // are equal and the blit is skipped.
    GLuint resolved = sceneFbo_;
    if (samples_) {
        if (keepFrame) {
            if (!sceneColor_.Ensure(width, height, 0, false)) return;
            resolved = sceneColor_.fbo();
        } else {
            resolved = 0;
        }
    }
    finalFbo_ = resolved;

    scene_.Gather(meshes_);
    Lighting base;
    SetUpLighting(base);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glViewport(0, 0, width, height);
    std::vector<Camera*> cameras = Camera::allCameras();
    // Black behind everything, unless the first camera fills the whole picture anyway.
    const bool covered =
        !cameras.empty() && cameras[0]->rect == Vec4(0, 0, 1, 1) &&
        (cameras[0]->clearFlags == CameraClearFlags::Skybox || cameras[0]->clearFlags == CameraClearFlags::SolidColor);
    if (!covered) {
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (const Camera* cam : cameras) DrawCamera(*cam, width, height, base);

    if (resolved != sceneFbo_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved);
        // Resolves the samples. The two rectangles have to match in size, since a multisampled
        // blit cannot scale.
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, finalFbo_);
    glViewport(0, 0, width, height);
    if (screenEffect) {
        BeginPass({.depthTest = false, .blend = Blend::Off});
        screenEffect(width, height);
        // The effect may have bound other framebuffers or changed the viewport while copying, so
        // both are set again for the UI.
        glBindFramebuffer(GL_FRAMEBUFFER, finalFbo_);
        glViewport(0, 0, width, height);
    }
    ui_.Draw(width, height, textures_, stats_);
    readable_ = true;

    if (frame_ % kPruneInterval == 0) {
        meshes_.Prune();
        textures_.Prune();
    }
}

// With a limit of 4, a request for 8 gives 4 and a request for 1 gives 0. On a software rasteriser
// 2 also gives 0, while 4 stays 4.
int Renderer::EffectiveSamples(int requested) const {
    int n = std::min(requested, maxSamples_);
    if (n < 2) return 0;
    // A software rasteriser pays for every sample as for a pixel; two samples double the cost of
    // the whole picture for little gain, so only the higher levels' four and more are honoured.
    if (software_ && n < 4) return 0;
    return n;
}

// Must run before the buffers are swapped. The kept picture itself is untouched, so ReadPixels
// still works afterwards.
void Renderer::Present() {
    if (finalFbo_ == 0 || !readable_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, finalFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::FrameShown() {
    // A back buffer's contents are undefined after a swap, while an off-screen picture survives
    // until the next frame.
    if (finalFbo_ == 0) readable_ = false;
}

bool Renderer::ReadPixels(int x, int y, int w, int h, std::vector<uint8_t>& rgba) const {
    // A rectangle that sticks out of the picture is refused, not clipped, and rgba is then left as
    // it was.
    if (!readable_ || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > width_ || y + h > height_) return false;
    rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, finalFbo_);
    if (finalFbo_ == 0) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Blending can leave any alpha in the picture, so each fourth byte is forced to opaque.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}
}  // namespace rr::gl
