#include "platform/shake/camera_shaker.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/reflect/reflect.h"
#include "engine/render/camera.h"
#include "engine/world/world.h"

namespace {
constexpr float kTwoPi = 6.28318530717958f;

// A fixed unit direction per bounce: spread around the view so consecutive bounces differ, with a
// forward share kept small (a jolt reads as sideways and vertical movement).
Vec3 BounceDirection(int k) {
    float a = 2.39996323f * static_cast<float>(k) + 0.6f;  // golden angle steps
    Vec3 d(std::cos(a), std::sin(a), 0.35f * std::sin(1.7f * static_cast<float>(k) + 1.1f));
    return glm::normalize(d);
}

Transform* ActiveCameraTransform() {
    if (Camera* c = Camera::main()) return c->transform();
    if (GameObject* g = GameObject::FindWithTag("MainCamera")) return g->transform();
    return nullptr;
}
}  // namespace

float CameraShaker::Duration(float frequency, int bounces) {
    if (frequency <= 0 || bounces <= 0) return 0;
    return static_cast<float>(bounces) / frequency;
}

Vec3 CameraShaker::OffsetAt(float t, float strength, float frequency, int bounces, float metresPerStrength) {
    float duration = Duration(frequency, bounces);
    if (duration <= 0 || t < 0 || t >= duration) return Vec3(0, 0, 0);
    float cycles = t * frequency;
    int k = static_cast<int>(cycles);
    if (k >= bounces) k = bounces - 1;
    float decay = 1.0f - t / duration;
    float swing = std::sin(kTwoPi * cycles);
    return BounceDirection(k) * (strength * metresPerStrength * decay * swing);
}

void CameraShaker::Shake3D(float strength, float frequency, int bounces) {
    if (Duration(frequency, bounces) <= 0 || strength == 0) return;
    Transform* t = ActiveCameraTransform();
    if (!t) return;
    CameraShaker* s = t->gameObject()->GetComponent<CameraShaker>();
    if (!s) s = t->gameObject()->AddComponent<CameraShaker>();
    s->Shake(strength, frequency, bounces);
}

void CameraShaker::Shake(float strength, float frequency, int bounces) {
    strength_ = strength;
    frequency_ = frequency;
    bounces_ = bounces;
    elapsed_ = 0;
    shaking_ = Duration(frequency, bounces) > 0 && strength != 0;
}

void CameraShaker::LateUpdate() {
    // Normally the restore already ran at the start of this frame; this covers a frame in which
    // it could not (the shaker was just re-enabled).
    Restore();
    if (!shaking_) return;
    elapsed_ += Time::deltaTime;
    if (elapsed_ >= Duration(frequency_, bounces_)) {
        shaking_ = false;
        return;
    }
    offset_ = OffsetAt(elapsed_, strength_, frequency_, bounces_, metresPerStrength);
    Transform* t = transform();
    saved_ = t->localPosition;
    t->SetPosition(t->position() + t->rotation() * offset_);
    applied_ = true;
    // Posted work runs at the start of the next frame, after the scene step and before input,
    // physics and every update: the camera is back where its rig left it before anyone looks.
    Ref<CameraShaker> self(this);
    World::Get().Post([self] {
        if (CameraShaker* s = self.get()) s->Restore();
    });
}

void CameraShaker::OnDisable() { Restore(); }

void CameraShaker::Restore() {
    if (!applied_) return;
    transform()->localPosition = saved_;
    applied_ = false;
}

RR_REFLECT(CameraShaker) {
    rr::Type<CameraShaker>("CameraShaker")
        .base<Behaviour>()
        .field("metresPerStrength", &CameraShaker::metresPerStrength);
}
