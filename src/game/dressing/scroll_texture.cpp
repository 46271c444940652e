#include "game/dressing/scroll_texture.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/reflect/reflect.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

RR_REFLECT(ScrollTexture) {
    rr::Type<ScrollTexture>("ScrollTexture")
        .base<Behaviour>()
        .field("ScrollX", &ScrollTexture::ScrollX)
        .field("ScrollY", &ScrollTexture::ScrollY);
}

namespace {
// A texture repeats every whole unit of offset, so wrapping keeps the numbers small forever.
float Wrap01(float v) {
    float w = v - std::floor(v);
    return w >= 1 ? 0 : w;  // -tiny - floor(-tiny) rounds up to exactly 1
}
}  // namespace

void ScrollTexture::Update() {
    const float dt = Time::deltaTime;
    offset_ = Vec2(Wrap01(offset_.x + dt * ScrollX), Wrap01(offset_.y + dt * ScrollY));
    // The offset is kept here, not read back from the material: objects sharing one material then
    // write the same picture instead of adding their steps together.
    MeshRenderer* r = GetComponent<MeshRenderer>();
    if (auto m = r ? r->sharedMaterial() : nullptr) m->SetTextureOffset(Material::kMainTex, offset_);
}
