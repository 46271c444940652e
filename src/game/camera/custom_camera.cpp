#include "game/camera/custom_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/reflect/reflect.h"
#include "engine/render/camera.h"
#include "game/camera/camera_weather.h"
#include "platform/screenfx/water_drop_effect.h"

RR_REFLECT(CustomCamera) {
    rr::Type<CustomCamera>("CustomCamera")
        .base<Behaviour>()
        .field("cam_rotate_arround", &CustomCamera::cam_rotate_arround)
        .field("isRendering", &CustomCamera::isRendering)
        .field("isOrbital", &CustomCamera::isOrbital)
        .field("playerCar", &CustomCamera::playerCar)
        .field("thisCam", &CustomCamera::thisCam)
        .field("pivot", &CustomCamera::pivot)
        .field("useOcclusion", &CustomCamera::useOcclusion)
        .field("occlusionLayerMask", &CustomCamera::occlusionLayerMask)
        .field("direction", &CustomCamera::direction)
        .field("TPSDistance", &CustomCamera::TPSDistance)
        .field("TPSHeight", &CustomCamera::TPSHeight)
        .field("TPSHeightDamping", &CustomCamera::TPSHeightDamping)
        .field("TPSRotationDamping", &CustomCamera::TPSRotationDamping)
        .field("TPSTiltMaximum", &CustomCamera::TPSTiltMaximum)
        .field("TPSTiltMultiplier", &CustomCamera::TPSTiltMultiplier)
        .field("TPSYawAngle", &CustomCamera::TPSYawAngle)
        .field("TPSPitchAngle", &CustomCamera::TPSPitchAngle)
        .field("TPSOffsetX", &CustomCamera::TPSOffsetX)
        .field("TPSOffsetY", &CustomCamera::TPSOffsetY)
        .field("TPSAutoFocus", &CustomCamera::TPSAutoFocus)
        .field("normalFOV", &CustomCamera::normalFOV)
        .field("SprintFOV", &CustomCamera::SprintFOV)
        .field("minOrbitY", &CustomCamera::minOrbitY)
        .field("maxOrbitY", &CustomCamera::maxOrbitY)
        .field("orbitXSpeed", &CustomCamera::orbitXSpeed)
        .field("orbitYSpeed", &CustomCamera::orbitYSpeed)
        .field("orbitSmooth", &CustomCamera::orbitSmooth)
        .field("resetSmooth", &CustomCamera::resetSmooth)
        .field("oldOrbitY", &CustomCamera::oldOrbitY)
        .field("junction_obj", &CustomCamera::junction_obj)
        .field("rain_active", &CustomCamera::rain_active)
        .field("snow_active", &CustomCamera::snow_active)
        .field("Rain_", &CustomCamera::Rain_)
        .field("snow_", &CustomCamera::snow_)
        .method("SetSprintFOV", &CustomCamera::SetSprintFOV)
        .method("GetTarget", &CustomCamera::GetTarget)
        .method("ResetCamera", &CustomCamera::ResetCamera)
        .method("RemoveTarget", &CustomCamera::RemoveTarget)
        .method("TPS", &CustomCamera::TPS)
        .method("ORBIT", &CustomCamera::ORBIT)
        .method("ToggleCamera", &CustomCamera::ToggleCamera);
}

namespace {
const Vec3 kWorldUp(0, 1, 0);
const Vec3 kWorldForward(0, 0, 1);
const Quat kIdentity(1, 0, 0, 0);

/// Normalized linear interpolation along the shorter arc, t clamped to 0–1.
Quat Nlerp(const Quat& a, Quat b, float t) {
    t = rr::Clamp01(t);
    if (glm::dot(a, b) < 0) b = -b;
    return glm::normalize(a * (1 - t) + b * t);
}

/// True when t is `root` or lies below it.
bool IsPartOf(const Transform* t, const Transform* root) {
    if (!root) return false;
    for (; t; t = t->parent())
        if (t == root) return true;
    return false;
}
}  // namespace

void CustomCamera::Awake() {
    // A camera switched off by an earlier run of the rig still counts: the rig switches it back on.
    thisCam = gameObject()->GetComponentInChildren<Camera>(true);
    junction_obj = GameObject::FindWithTag("junction");
}

void CustomCamera::Update() {
    rain_active = CameraWeather::Raining();
    snow_active = CameraWeather::Snowing();

    // Lens drops live on the camera object: child 0 of child 0.
    Transform* t = transform();
    if (t->childCount() > 0) {
        Transform* first = t->GetChild(0);
        if (first->childCount() > 0)
            if (auto* drops = first->GetChild(0)->gameObject()->GetComponent<WaterDropEffect>())
                drops->SetEnabled(rain_active);
    }
    if (GameObject* rain = Rain_.get()) rain->SetActive(rain_active);
    if (GameObject* snow = snow_.get()) snow->SetActive(snow_active);

    Camera* cam = thisCam.get();
    GameObject* camObject = cam ? cam->gameObject() : nullptr;
    if (!isRendering) {
        if (camObject && camObject->activeInHierarchy()) camObject->SetActive(false);
        return;
    }
    if (camObject && !camObject->activeInHierarchy()) camObject->SetActive(true);

    if (!playerCar) return;
    if (cam) cam->fieldOfView = rr::Lerp(cam->fieldOfView, targetFieldOfView, 5 * Time::deltaTime);
}

void CustomCamera::LateUpdate() {
    GameObject* car = playerCar.get();
    if (!car || !car->activeSelf()) return;
    TPS();
    // Occlusion acts on this frame's chase placement; the orbit offset only shows next frame.
    if (useOcclusion) OccludeRay(car->transform()->position());
    if (isOrbital) ORBIT();
}

void CustomCamera::SetSprintFOV(bool sprint) { targetFieldOfView = sprint ? SprintFOV : normalFOV; }

void CustomCamera::GetTarget() {
    if (playerCar) ResetCamera();
}

void CustomCamera::ResetCamera() {
    TPSTiltAngle = 0;
    collisionPos = Vec3(0);
    collisionRot = kIdentity;
    Camera* cam = thisCam.get();
    if (cam) {
        cam->transform()->localPosition = Vec3(0);
        cam->transform()->localRotation = kIdentity;
    }
    if (GameObject* p = pivot.get()) {
        p->transform()->localPosition = Vec3(0);
        p->transform()->localRotation = kIdentity;
    }
    orbitX = 0;
    orbitY = 0;
    if (cam) cam->orthographic = false;
    targetFieldOfView = normalFOV;
}

void CustomCamera::RemoveTarget() {
    transform()->SetParent(nullptr, true);
    playerCar = nullptr;
}

void CustomCamera::TPS() {
    GameObject* car = playerCar.get();
    if (!car) return;
    const Vec3 P = car->transform()->position();
    const Quat R = car->transform()->rotation();
    const float dt = Time::deltaTime;

    // Two half turns cancel: the default sits behind the train looking along it.
    const float flip = direction == 1 ? 0.0f : 180.0f;
    wantedRotation = R * glm::angleAxis(glm::radians(flip), kWorldUp) * glm::angleAxis(glm::radians(180.0f), kWorldUp);
    // The first second snaps, so a level never opens with the view swinging in from nowhere.
    if (Time::time > 1.0)
        currentRotation = Nlerp(currentRotation, wantedRotation, 1 - std::exp(-TPSRotationDamping * dt));
    else
        currentRotation = wantedRotation;

    targetPosition = P - ((currentRotation * orbitRotation) * kWorldForward) * TPSDistance + kWorldUp * TPSHeight;

    Transform* t = transform();
    t->SetPosition(targetPosition);
    t->LookAt(P, kWorldUp);
    t->SetPosition(t->position() + t->right() * TPSOffsetX + t->up() * TPSOffsetY);
    const float roll = std::clamp(-TPSTiltAngle, -TPSTiltMaximum, TPSTiltMaximum) + TPSYawAngle;
    t->SetRotation(t->rotation() * rr::EulerToQuat(Vec3(TPSPitchAngle * rr::Lerp(1.0f, 0.75f, dt), 0, roll)));
}

void CustomCamera::ORBIT() {
    orbitY = std::clamp(orbitY, minOrbitY, maxOrbitY);
    // At most one turn per step: a big jump takes a few frames to unwind.
    float x = orbitX;
    bool wrapped = false;
    if (x < -360) {
        x += 360;
        wrapped = true;
    }
    if (x > 360) {
        x -= 360;
        wrapped = true;
    }
    if (wrapped) orbitX = x;
    orbitRotation = Nlerp(orbitRotation, rr::EulerToQuat(Vec3(orbitY, orbitX, 0)), orbitSmooth * Time::deltaTime);
}

void CustomCamera::OnDrag(const PointerEventData& data) {
    orbitX += data.delta.x * orbitXSpeed / 1000.0f;
    orbitY -= data.delta.y * orbitYSpeed / 1000.0f;
}

void CustomCamera::Collision(const ContactReport& report) {
    if (!enabled() || !isRendering) return;
    Camera* cam = thisCam.get();
    if (report.contacts.empty() || !cam) return;
    const Vec3 V = report.relativeVelocity;
    const Vec3 N = report.contacts.front().normal;
    // A knock along the rig's up (bumping over the ground) hardly counts.
    const Vec3 v = V * (1 - std::fabs(glm::dot(transform()->up(), N)));
    const float m = glm::length(v);
    if (!(m > 0)) return;
    const float d = std::fabs(glm::dot(N, v / m));
    if (m * d < 5) return;
    targetFieldOfView = cam->fieldOfView - std::clamp(glm::length(V), 0.0f, 15.0f);
}

void CustomCamera::ToggleCamera(bool state) { isRendering = state; }

void CustomCamera::OccludeRay(const Vec3& targetFollow) {
    Transform* t = transform();
    const Vec3 to = t->position();
    const Transform* train = playerCar ? playerCar->transform() : nullptr;
    Vec3 from = targetFollow;
    // Trigger volumes (coins, parking zones) and the train's own colliders do not block the view,
    // but a solid roof behind them still does: cast on past them.
    constexpr int kMaxPassThrough = 16;
    for (int i = 0; i < kMaxPassThrough; ++i) {
        Vec3 span = to - from;
        float len = glm::length(span);
        if (!(len > 1e-4f)) return;
        RaycastHit hit;
        if (!Physics::Linecast(from, to, occlusionLayerMask, hit) || !hit.collider) return;
        const Collider* c = hit.collider;
        if (!c->isTrigger && !IsPartOf(c->transform(), train)) {
            t->SetPosition(hit.point + hit.normal * 0.2f);
            return;
        }
        // Just inside the collider passed through: a cast that starts inside one does not hit it.
        from = hit.point + span / len * 1e-3f;
        if (glm::dot(to - from, span) <= 0) return;
    }
}
