#pragma once
// The train's own texture scroller (moving stripes and wheel blur on a train body): only the
// horizontal offset moves, at scrollSpeed / 10 texture widths per second of scaled time.
#include "engine/core/component.h"

class MeshRenderer;

namespace Train {
/// Horizontal texture scroller of a train part.
class ScrollTexture : public Behaviour {
public:
    float scrollSpeed = 0.5f;    ///< offset grows by scrollSpeed / 10 per second
    float offset = 0;            ///< accumulated horizontal offset, never wrapped
    Ref<MeshRenderer> renderer;  ///< renderer on this object, looked up on enable

    /// Caches the renderer of this object.
    void OnEnable() override;
    /// Grows the offset and writes it to the renderer's material.
    void Update() override;
};
}  // namespace Train
