#pragma once
// Scrolls the main texture of its object's material (water, belts, signs), at ScrollX and ScrollY
// texture widths per second of scaled time.
#include "engine/core/component.h"
#include "engine/core/math.h"

/// Texture scroller that keeps its offset in 0–1.
class ScrollTexture : public Behaviour {
public:
    float ScrollX = 0.5f;  ///< horizontal scroll speed, texture widths per second
    float ScrollY = 0.5f;  ///< vertical scroll speed, texture heights per second

    /// Moves the offset on by this frame's scaled time and writes it to the material.
    void Update() override;

    /// The offset written last, each part in 0–1.
    Vec2 offset() const { return offset_; }

private:
    Vec2 offset_{0, 0};
};
