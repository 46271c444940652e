/*
 * Draws the sky behind the scene with three vertices and no vertex buffer. Draw derives a style
 * from the material's name, turns it and the star and cloud amounts into feature bits, and gets
 * the shader for those bits from ProgramFor, which builds each combination on first use and keeps
 * it. Init must have succeeded before Draw, since it creates the vertex array.
 */
#include "backend/sdl/sky_pass.h"

#include <algorithm>

#include "backend/sdl/gl_shaders.h"
#include "backend/sdl/gl_state.h"
#include "engine/render/material.h"

namespace rr::gl {
namespace {
// Star cells per radian of sky (the shader's grid).
constexpr float kStarCells = 260;
}  // namespace

// Night is tested first, so "overcast_night" is Night. The match is case-sensitive, and any other
// name, even an empty one, is ClearDay.
SkyStyle SkyStyleOf(const std::string& name) {
    if (name.rfind("sky_night", 0) == 0 || name.find("night") != std::string::npos) return SkyStyle::Night;
    if (name.find("overcast") != std::string::npos) return SkyStyle::Overcast;
    return SkyStyle::ClearDay;
}

SkyPass::~SkyPass() {
    // Needs the GL context to be current still.
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

SkyPass::SkyProgram* SkyPass::ProgramFor(int variant, std::string& error) {
    auto it = programs_.find(variant);
    if (it != programs_.end()) return it->second.ok ? &it->second : nullptr;
    // The entry is added before the build, so a failure is remembered and not compiled again every
    // frame. Only the first attempt fills `error`.
    SkyProgram& p = programs_[variant];
    std::string defines;
    if (variant & kSun) defines += "#define SUN 1\n";
    if (variant & kMoon) defines += "#define MOON 1\n";
    if (variant & kStars) defines += "#define STARS 1\n";
    if (variant & kClouds) defines += "#define CLOUDS 1\n";
    if (!p.program.Build("sky variant " + std::to_string(variant), shaders::kSkyVertex, shaders::kSkyFragment, defines,
                         error))
        return nullptr;
    const Program& g = p.program;
    p.invViewProj = g.Loc("uInvViewProj");
    p.zenith = g.Loc("uZenith");
    p.horizon = g.Loc("uHorizon");
    p.ground = g.Loc("uGround");
    p.sunDir = g.Loc("uSunDir");
    p.sunColor = g.Loc("uSunColor");
    p.sky = g.Loc("uSky");
    p.fog = g.Loc("uFog");
    p.ok = true;
    return &p;
}

bool SkyPass::Init(std::string& error) {
    // Building one variant now makes a shader problem show at start-up.
    if (!ProgramFor(kSun, error)) return false;
    glGenVertexArrays(1, &vao_);
    return true;
}

void SkyPass::Draw(const Material& sky, const ViewInfo& view, const Lighting& light, float seconds,
                   RenderStats& stats) {
    // Directions only: the view without its translation.
    Mat4 rot = view.view;
    // Column 3 holds the translation in glm.
    rot[3] = Vec4(0, 0, 0, 1);
    Mat4 inv = glm::inverse(view.proj * rot);
    SkyStyle style = SkyStyleOf(sky.name);
    float stars = sky.stars;
    // Night without a star amount gets full stars, and Overcast likewise full clouds; a positive
    // amount in the material is kept.
    if (style == SkyStyle::Night && stars <= 0) stars = 1;
    float clouds = sky.clouds;
    if (style == SkyStyle::Overcast && clouds <= 0) clouds = 1;
    // Overcast shows neither sun nor moon. Night with stars 0 and clouds 0.3 gives kMoon, kStars
    // and kClouds.
    int variant = style == SkyStyle::ClearDay ? kSun : style == SkyStyle::Night ? kMoon : 0;
    if (stars > 0) variant |= kStars;
    if (clouds > 0) variant |= kClouds;
    std::string error;
    SkyProgram* p = ProgramFor(variant, error);
    if (!p) return;

    p->program.Use();
    glUniformMatrix4fv(p->invViewProj, 1, GL_FALSE, &inv[0][0]);
    glUniform3f(p->zenith, sky.color.r, sky.color.g, sky.color.b);
    glUniform3f(p->horizon, sky.horizonColor.r, sky.horizonColor.g, sky.horizonColor.b);
    glUniform3f(p->ground, sky.groundColor.r, sky.groundColor.g, sky.groundColor.b);
    // Without a sun the disc sits high in the south-east, where a level's light usually is.
    Vec3 sunDir = light.hasSun ? light.toLight : glm::normalize(Vec3(0.4f, 0.6f, 0.7f));
    glUniform3fv(p->sunDir, 1, &sunDir[0]);
    // Caps each channel: (3, 2, 1) becomes (1.5, 1.5, 1).
    Vec3 sunColor = light.hasSun ? glm::min(light.lightColor, Vec3(1.5f)) : Vec3(1.0f, 0.95f, 0.85f);
    glUniform3fv(p->sunColor, 1, &sunColor[0]);
    // Stars at least a pixel across, whatever the window's size.
    float pixelAngle = glm::radians(view.fovDegrees) / static_cast<float>(std::max(1, view.heightPixels));
    // In star cells. At 60 degrees and 1080 pixels high the product is about 0.20, raised to 0.3;
    // at 480 it is about 0.45 and stays; at 360 about 0.61, cut to 0.5.
    float starRadius = std::clamp(0.8f * pixelAngle * kStarCells, 0.3f, 0.5f);
    glUniform4f(p->sky, std::clamp(stars, 0.0f, 1.0f), std::clamp(clouds, 0.0f, 1.0f), starRadius, seconds);
    glUniform4f(p->fog, light.fogColor.x, light.fogColor.y, light.fogColor.z, light.fogMode ? 0.85f : 0.0f);
    // The sky lies on the far plane: LEQUAL lets it through wherever nothing nearer was drawn.
    BeginPass({.depthTest = true, .depthFunc = GL_LEQUAL, .depthWrite = false, .blend = Blend::Off, .cull = false});
    // A core context refuses to draw without a bound vertex array, even an empty one.
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    EndPass();
    ++stats.drawCalls;
}
}  // namespace rr::gl
