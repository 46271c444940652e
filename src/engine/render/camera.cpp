/*
 * Turns a camera's transform and lens settings into matrices, converts points between world and
 * viewport space, and picks cameras for drawing and for game code. Every instance enters a shared
 * registry on construction and leaves it on destruction; main and allCameras scan that registry on
 * each call and skip cameras that aren't active and enabled. A creation serial settles equal
 * depths, so both give a repeatable answer.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/reflect/reflect.h"

RR_REFLECT(Camera) {
    rr::Enum<CameraClearFlags>("CameraClearFlags", {{"Skybox", 0}, {"SolidColor", 1}, {"Depth", 2}, {"Nothing", 3}});
    rr::Type<Camera>("Camera")
        .base<Behaviour>()
        .field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("depth", &Camera::depth)
        .field("clearFlags", &Camera::clearFlags)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("rect", &Camera::rect)
        .field("cullingMask", &Camera::cullingMask);
}

namespace {
unsigned long long g_cameraSerial = 0;
}

rr::Registry<Camera>& Camera::registry() {
    static rr::Registry<Camera> r;
    return r;
}

// Serials start at 1 and only grow, so a lower one means an earlier camera.
Camera::Camera() : serial_(++g_cameraSerial) { registry().Add(this); }

Camera::~Camera() { registry().Remove(this); }

Mat4 Camera::ViewMatrix() const {
    const Transform* t = transform();
    // Scale is left out: a scaled parent must not stretch the view.
    Mat4 world = glm::translate(Mat4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
    return glm::inverse(world);
}

// Bad input is clamped, not rejected: a non-positive aspect becomes 1, the near plane stays above
// zero, and far stays just beyond near, since equal planes would divide by zero. A near plane of
// 0.3 forces far to at least 0.3003.
Mat4 Camera::ProjectionMatrix(float aspect, float far) const {
    if (aspect <= 0) aspect = 1;
    float nearPlane = std::max(1e-4f, nearClipPlane);
    far = std::max(nearPlane * 1.001f, far);
    if (orthographic) {
        float h = orthographicSize, w = orthographicSize * aspect;
        return glm::orthoLH_NO(-w, w, -h, h, nearPlane, far);
    }
    // The clamp stays short of 180 degrees, where the tangent of the half angle blows up.
    float fov = std::clamp(fieldOfView, 1e-3f, 179.0f);
    return glm::perspectiveLH_NO(glm::radians(fov), aspect, nearPlane, far);
}

// Dividing by w gives -1 to 1, which is remapped to 0 to 1. The returned z is the view-space
// distance, not clip depth, so ViewportToWorldPoint can take it back; it is negative behind the
// camera. A w near zero is replaced to avoid dividing by zero.
Vec3 Camera::WorldToViewportPoint(const Vec3& world, float aspect) const {
    Vec4 view = ViewMatrix() * Vec4(world, 1.0f);
    Vec4 clip = ProjectionMatrix(aspect) * view;
    float w = std::abs(clip.w) > 1e-9f ? clip.w : 1e-9f;
    return Vec3(clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z);
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport, float aspect) const {
    if (aspect <= 0) aspect = 1;
    float x = viewport.x * 2 - 1, y = viewport.y * 2 - 1, z = viewport.z;
    Vec3 local;
    if (orthographic) {
        local = Vec3(x * orthographicSize * aspect, y * orthographicSize, z);
    } else {
        // Half the view height at distance z: 60 degrees at z = 10 gives about 5.77, so viewport x
        // = 1 with aspect 2 lands about 11.5 to the right.
        float h = std::tan(glm::radians(fieldOfView) * 0.5f) * z;
        local = Vec3(x * h * aspect, y * h, z);
    }
    const Transform* t = transform();
    return t->position() + t->rotation() * local;
}

// The tag outranks depth: a tagged camera at depth 0 beats an untagged one at depth 10. Among
// equals the higher depth wins, then the earlier camera.
Camera* Camera::main() {
    Camera* best = nullptr;
    bool bestTagged = false;
    for (Camera* c : registry().items()) {
        if (!c->isActiveAndEnabled()) continue;
        bool tagged = c->gameObject()->CompareTag("MainCamera");
        bool better = !best || (tagged && !bestTagged) ||
                      (tagged == bestTagged &&
                       (c->depth > best->depth || (c->depth == best->depth && c->serial_ < best->serial_)));
        if (better) {
            best = c;
            bestTagged = tagged;
        }
    }
    return best;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : registry().items())
        if (c->isActiveAndEnabled()) out.push_back(c);
    // std::sort may reorder equal elements, so the serial is needed to keep equal depths in
    // creation order.
    std::sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        return a->depth != b->depth ? a->depth < b->depth : a->serial_ < b->serial_;
    });
    return out;
}
