#include "backend/sdl/sky_pass.h"

#include <algorithm>

#include "backend/sdl/gl_shaders.h"
#include "engine/render/material.h"

namespace rr::gl {
SkyStyle SkyStyleOf(const std::string& name) {
    if (name.rfind("sky_night", 0) == 0 || name.find("night") != std::string::npos) return SkyStyle::Night;
    if (name.find("overcast") != std::string::npos) return SkyStyle::Overcast;
    return SkyStyle::ClearDay;
}

SkyPass::~SkyPass() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool SkyPass::Init(std::string& error) {
    if (!program_.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment, "", error)) return false;
    invViewProj_ = program_.Loc("uInvViewProj");
    zenith_ = program_.Loc("uZenith");
    horizon_ = program_.Loc("uHorizon");
    ground_ = program_.Loc("uGround");
    sunDir_ = program_.Loc("uSunDir");
    sunColor_ = program_.Loc("uSunColor");
    sky_ = program_.Loc("uSky");
    fog_ = program_.Loc("uFog");
    glGenVertexArrays(1, &vao_);
    return true;
}

void SkyPass::Draw(const Material& sky, const ViewInfo& view, const Lighting& light, float seconds,
                   RenderStats& stats) {
    // Directions only: the view without its translation.
    Mat4 rot = view.view;
    rot[3] = Vec4(0, 0, 0, 1);
    Mat4 inv = glm::inverse(view.proj * rot);
    SkyStyle style = SkyStyleOf(sky.name);
    float stars = sky.stars;
    if (style == SkyStyle::Night && stars <= 0) stars = 1;
    float clouds = sky.clouds;
    if (style == SkyStyle::Overcast && clouds <= 0) clouds = 1;

    program_.Use();
    glUniformMatrix4fv(invViewProj_, 1, GL_FALSE, &inv[0][0]);
    glUniform3f(zenith_, sky.color.r, sky.color.g, sky.color.b);
    glUniform3f(horizon_, sky.horizonColor.r, sky.horizonColor.g, sky.horizonColor.b);
    glUniform3f(ground_, sky.groundColor.r, sky.groundColor.g, sky.groundColor.b);
    // Without a sun the disc sits high in the south-east, where a level's light usually is.
    Vec3 sunDir = light.hasSun ? light.toLight : glm::normalize(Vec3(0.4f, 0.6f, 0.7f));
    glUniform3fv(sunDir_, 1, &sunDir[0]);
    Vec3 sunColor = light.hasSun ? glm::min(light.lightColor, Vec3(1.5f)) : Vec3(1.0f, 0.95f, 0.85f);
    glUniform3fv(sunColor_, 1, &sunColor[0]);
    glUniform4f(sky_, std::clamp(stars, 0.0f, 1.0f), std::clamp(clouds, 0.0f, 1.0f), static_cast<float>(style), seconds);
    glUniform4f(fog_, light.fogColor.x, light.fogColor.y, light.fogColor.z, light.fogMode ? 0.85f : 0.0f);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    ++stats.drawCalls;
}
}  // namespace rr::gl
