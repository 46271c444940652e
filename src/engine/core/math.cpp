/*
 * Converts between Euler degrees and quaternions, builds look rotations and interpolates.
 * EulerToQuat and QuatToEuler rely on the same axis order, so they must change together.
 */
#include "engine/core/math.h"

#include <cmath>

namespace rr {
namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.0f;
float Wrap360(float d) {
    float r = std::fmod(d, 360.0f);
    if (r < 0) r += 360.0f;
    // Adding 360 to a tiny negative such as -0.000001 rounds to 360 in float; this brings it back
    // to 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

Quat EulerToQuat(const Vec3& d) {
    Quat qx = glm::angleAxis(d.x * kDeg, Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(d.y * kDeg, Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(d.z * kDeg, Vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

Vec3 QuatToEuler(const Quat& qIn) {
    // Inverse of R = Ry * Rx * Rz.
    Quat q = glm::normalize(qIn);
    Mat4 m = glm::mat4_cast(q);
    // m[col][row]; R(1,2) = -sin(x)
    float sx = -m[2][1];
    // Rounding can push the sine just past 1, where asin returns NaN.
    sx = sx < -1 ? -1 : (sx > 1 ? 1 : sx);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near x = 90 or -90, y and z turn about the same axis, so y takes the whole turn: (90,
        // 30, 10) comes back as about (90, 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return Vec3(Wrap360(x / kDeg), Wrap360(y / kDeg), Wrap360(z / kDeg));
}

Quat LookRotation(const Vec3& dir, const Vec3& up) {
    float len = glm::length(dir);
    if (len < 1e-6f) return Quat(1, 0, 0, 0);
    Vec3 f = dir / len;
    Vec3 u = up;
    // An up parallel to dir would give a zero cross product, so another axis stands in.
    if (std::fabs(glm::dot(f, glm::normalize(u))) > 0.9999f) u = std::fabs(f.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
    Vec3 r = glm::normalize(glm::cross(u, f));
    Vec3 nu = glm::cross(f, r);
    glm::mat3 m(r, nu, f);
    return glm::normalize(glm::quat_cast(m));
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::normalize(glm::slerp(a, b, Clamp01(t))); }

Vec3 MoveTowards(const Vec3& c, const Vec3& t, float maxDelta) {
    Vec3 d = t - c;
    float len = glm::length(d);
    // Returning the target prevents overshoot and a division by zero.
    if (len <= maxDelta || len < 1e-9f) return t;
    return c + d / len * maxDelta;
}
}  // namespace rr
