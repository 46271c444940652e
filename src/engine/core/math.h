#pragma once
// Math types shared by the whole game: glm vectors and quaternions, with the conventions of the
// world: +x right, +y up, +z forward, left-handed, Euler angles in degrees applied z, then x, then y.
#ifndef GLM_FORCE_XYZW_ONLY
#define GLM_FORCE_XYZW_ONLY
#endif
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// Pi, for the angles of generated shapes, sounds and paths.
inline constexpr float kPi = 3.14159265358979323846f;

/// An RGBA colour with components in 0–1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color& o) const { return !(*this == o); }
};

namespace rr {
/// Rotation from Euler angles in degrees (z first, then x, then y).
Quat EulerToQuat(const Vec3& degrees);
/// Euler angles in degrees (each in 0–360) of a rotation, inverse of EulerToQuat.
Vec3 QuatToEuler(const Quat& q);
/// Rotation whose forward (+z) points along dir with the given up.
Quat LookRotation(const Vec3& dir, const Vec3& up = Vec3(0, 1, 0));
/// Clamps to 0–1.
inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
/// Linear interpolation with t clamped to 0–1.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
/// Vector interpolation with t clamped to 0–1.
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }
/// Shortest-path rotation interpolation with t clamped to 0–1.
Quat Slerp(const Quat& a, const Quat& b, float t);
/// Moves current towards target by at most maxDelta.
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
}  // namespace rr
