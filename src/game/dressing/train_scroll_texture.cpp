/*
 * Adds to a horizontal offset every frame and writes it to the shared material of the renderer
 * cached on enable; the offset keeps growing even when there is no renderer.
 */
#include "game/dressing/train_scroll_texture.h"

#include "engine/core/time.h"
#include "engine/reflect/reflect.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

namespace {
using TrainScrollTexture = Train::ScrollTexture;
}

RR_REFLECT(TrainScrollTexture) {
    rr::Type<TrainScrollTexture>("Train.ScrollTexture")
        .base<Behaviour>()
        .field("scrollSpeed", &TrainScrollTexture::scrollSpeed)
        .field("offset", &TrainScrollTexture::offset)
        .field("renderer", &TrainScrollTexture::renderer);
}

namespace Train {
void ScrollTexture::OnEnable() { renderer = GetComponent<MeshRenderer>(); }

void ScrollTexture::Update() {
    // At the default speed of 0.5 this adds 0.05 per second, one texture width in 20 seconds.
    offset += Time::deltaTime * scrollSpeed / 10;
    MeshRenderer* r = renderer.get();
    if (auto m = r ? r->sharedMaterial() : nullptr) m->SetTextureOffset(Material::kMainTex, Vec2(offset, 0));
}
}  // namespace Train
