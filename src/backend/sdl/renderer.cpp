#include "backend/sdl/renderer.h"

#include <algorithm>
#include <cmath>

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
    if (!scene_.Init(error) || !shadows_.Init(error) || !sky_.Init(error) || !particles_.Init(error) ||
        !ui_.Init(error))
        return false;
    // The world is left-handed: a front face runs clockwise as the camera sees it.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    return true;
}

void Renderer::SetUpLighting(Lighting& light) const {
    if (const Light* sun = Light::Sun(); sun && sun->intensity > 0) {
        light.hasSun = true;
        light.toLight = -glm::normalize(sun->direction());
        light.lightColor = Rgb(sun->color) * sun->intensity;
    }
    light.ambient = Rgb(RenderSettings::ambientLight) * RenderSettings::ambientIntensity;
    if (RenderSettings::fog) {
        switch (RenderSettings::fogMode) {
            case FogMode::Linear: light.fogMode = 1; break;
            case FogMode::Exponential: light.fogMode = 2; break;
            case FogMode::ExponentialSquared: light.fogMode = 3; break;
        }
    }
    light.fogColor = Rgb(RenderSettings::fogColor);
    light.fogDensity = RenderSettings::fogDensity;
    light.fogStart = RenderSettings::fogStartDistance;
    light.fogEnd = RenderSettings::fogEndDistance;
}

ViewInfo Renderer::MakeView(const Camera& cam, int, int, int vw, int vh) const {
    ViewInfo v;
    v.camera = &cam;
    v.aspect = static_cast<float>(vw) / static_cast<float>(std::max(1, vh));
    v.far = cam.farClipPlane;
    if (QualitySettings::drawDistance > 0) v.far = std::min(v.far, QualitySettings::drawDistance);
    v.far = std::max(v.far, cam.nearClipPlane * 1.01f);
    v.view = cam.ViewMatrix();
    v.proj = cam.ProjectionMatrix(v.aspect, v.far);
    v.viewProj = v.proj * v.view;
    v.position = cam.transform()->position();
    v.forward = cam.transform()->forward();
    v.fovDegrees = cam.fieldOfView;
    v.orthographic = cam.orthographic;
    v.cullingMask = cam.cullingMask;
    v.frustum = Frustum::FromMatrix(v.viewProj);
    return v;
}

void Renderer::DrawCamera(const Camera& cam, int width, int height, const Lighting& base) {
    int vx = static_cast<int>(std::lround(cam.rect.x * static_cast<float>(width)));
    int vy = static_cast<int>(std::lround(cam.rect.y * static_cast<float>(height)));
    int vw = static_cast<int>(std::lround(cam.rect.z * static_cast<float>(width)));
    int vh = static_cast<int>(std::lround(cam.rect.w * static_cast<float>(height)));
    vx = std::clamp(vx, 0, width), vy = std::clamp(vy, 0, height);
    vw = std::min(vw, width - vx), vh = std::min(vh, height - vy);
    if (vw <= 0 || vh <= 0) return;
    ViewInfo view = MakeView(cam, vx, vy, vw, vh);
    Lighting light = base;
    shadows_.Render(scene_.items(), view, light, stats_);

    glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget_->fbo());
    glViewport(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    glDepthMask(GL_TRUE);
    const Material* sky = RenderSettings::skybox.get();
    switch (cam.clearFlags) {
        case CameraClearFlags::Skybox:
            if (sky) {
                glClear(GL_DEPTH_BUFFER_BIT);
                break;
            }
            [[fallthrough]];
        case CameraClearFlags::SolidColor:
            glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
        case CameraClearFlags::Nothing: break;
    }
    scene_.Prepare(view);
    scene_.DrawOpaque(view, light, textures_, stats_);
    if (cam.clearFlags == CameraClearFlags::Skybox && sky)
        sky_.Draw(*sky, view, light, static_cast<float>(Time::unscaledTime), stats_);
    scene_.DrawTransparent(view, light, textures_, stats_);
    particles_.Draw(view, light, textures_, stats_);
    glDisable(GL_SCISSOR_TEST);
    ++stats_.cameras;
}

void Renderer::RenderFrame(int width, int height) {
    stats_.Clear();
    ++frame_;
    width = std::max(1, width), height = std::max(1, height);
    samples_ = std::min(QualitySettings::antiAliasing, maxSamples_);
    if (samples_ < 2 || !msaa_.Ensure(width, height, samples_, true)) samples_ = 0;
    if (!colorA_.Ensure(width, height, 0, true)) return;
    sceneTarget_ = samples_ ? &msaa_ : &colorA_;

    scene_.Gather(meshes_);
    Lighting base;
    SetUpLighting(base);
    sceneTarget_->Bind();
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const Camera* cam : Camera::allCameras()) DrawCamera(*cam, width, height, base);

    if (samples_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_.fbo());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, colorA_.fbo());
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    finalTarget_ = &colorA_;
    if (screenEffect && colorB_.Ensure(width, height, 0, false)) {
        colorB_.Bind();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        screenEffect(colorA_.colorTexture(), width, height);
        finalTarget_ = &colorB_;
    }
    finalTarget_->Bind();
    ui_.Draw(width, height, textures_, stats_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    if (frame_ % kPruneInterval == 0) {
        meshes_.Prune();
        textures_.Prune();
    }
}

void Renderer::Present(int windowWidth, int windowHeight) {
    if (!finalTarget_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, finalTarget_->fbo());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const bool same = windowWidth == finalTarget_->width() && windowHeight == finalTarget_->height();
    glBlitFramebuffer(0, 0, finalTarget_->width(), finalTarget_->height(), 0, 0, windowWidth, windowHeight,
                      GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool Renderer::ReadPixels(int x, int y, int w, int h, std::vector<uint8_t>& rgba) const {
    if (!finalTarget_ || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > finalTarget_->width() ||
        y + h > finalTarget_->height())
        return false;
    rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, finalTarget_->fbo());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}
}  // namespace rr::gl
