#include "game/camera/store_camera.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/reflect/reflect.h"

RR_REFLECT(StoreCamera) {
    rr::Type<StoreCamera>("StoreCamera").base<Behaviour>().field("target", &StoreCamera::target);
}

namespace {
// Within these the camera sits on the viewpoint and snaps there.
constexpr float kSnapDistance = 0.01f;
constexpr float kSnapAngle = 0.1f;
// Shares of the remaining distance and angle covered per second.
constexpr float kGlideRate = 4;
constexpr float kTurnRate = 40;
}  // namespace

float StoreCamera::AngleBetween(const Quat& a, const Quat& b) {
    // Half the angle from the relative rotation's parts; steadier near zero than acos of the dot.
    const Quat d = glm::inverse(a) * b;
    const float s = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return glm::degrees(2.0f * std::atan2(s, std::fabs(d.w)));
}

float StoreCamera::MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = std::fmod(target - current, 360.0f);
    if (delta < 0) delta += 360;
    if (delta > 180) delta -= 360;
    if (std::fabs(delta) <= maxDelta) return target;
    return current + (delta > 0 ? maxDelta : -maxDelta);
}

void StoreCamera::Update() {
    Transform* to = target.get();
    if (!to) return;
    Transform* self = transform();
    const Vec3 position = self->position();
    const Vec3 goal = to->position();
    const Quat goalRotation = to->rotation();
    distance = glm::length(goal - position);
    const float angle = AngleBetween(self->rotation(), goalRotation);
    if (distance <= kSnapDistance && std::fabs(angle) <= kSnapAngle) {
        self->SetPositionAndRotation(goal, goalRotation);
        return;
    }
    const float dt = Time::deltaTime;
    const Vec3 moved = rr::MoveTowards(position, goal, dt * distance * kGlideRate);
    const Vec3 euler = self->eulerAngles();
    const Vec3 goalEuler = to->eulerAngles();
    const float turn = std::fabs(angle) * dt * kTurnRate;
    const Vec3 turned(MoveTowardsAngle(euler.x, goalEuler.x, turn), MoveTowardsAngle(euler.y, goalEuler.y, turn),
                      MoveTowardsAngle(euler.z, goalEuler.z, turn));
    // Angles that did not move keep the rotation exact (no trip through Euler angles).
    if (turned == euler)
        self->SetPosition(moved);
    else
        self->SetPositionAndRotation(moved, rr::EulerToQuat(turned));
}
