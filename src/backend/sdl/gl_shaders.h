#pragma once
// The renderer's GLSL, written for 330 core and kept within GLSL ES 300 (no geometry shaders, no
// texture buffers, no integer-only tricks): the version line is added when they are compiled.

namespace rr::gl::shaders {
/// Meshes: lit (LIT, SHADOWS, SOFT_SHADOWS defined) or unlit, instanced by a per-instance matrix.
extern const char* const kSurfaceVertex;
/// Meshes: colour, texture, diffuse + specular + ambient, shadow map, emission and fog.
extern const char* const kSurfaceFragment;
/// Shadow casters into the depth map.
extern const char* const kDepthVertex;
/// Nothing but depth.
extern const char* const kDepthFragment;
/// A full-screen triangle that carries each pixel's view direction.
extern const char* const kSkyVertex;
/// The procedural skies: gradient, sun or moon, clouds, stars, fog at the horizon.
extern const char* const kSkyFragment;
/// Camera-facing particle quads built on the CPU in world space.
extern const char* const kParticleVertex;
/// Particle texture times colour, with fog.
extern const char* const kParticleFragment;
/// UI quads in screen pixels.
extern const char* const kUiVertex;
/// UI: vertex colour times the UI atlas (or a sprite's own texture).
extern const char* const kUiFragment;
/// Water drops on the lens: quads in window pixels.
extern const char* const kWaterDropVertex;
/// A drop refracting the picture behind it, tinted, darker at the rim, with a highlight.
extern const char* const kWaterDropFragment;
/// A full-screen triangle with uvs (copies and screen effects).
extern const char* const kFullscreenVertex;
/// Copies a texture.
extern const char* const kCopyFragment;
}  // namespace rr::gl::shaders
