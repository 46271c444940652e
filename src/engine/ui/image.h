#pragma once
// A picture on a canvas: a sprite tinted by the colour, drawn whole, nine-sliced or partly filled
// (gauges, timers).
#include <memory>

#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

/// A sprite (or a plain coloured rectangle) on a canvas.
class Image : public Graphic {
public:
    /// How the sprite covers the rectangle.
    enum class ImageType { Simple, Sliced, Filled };
    /// Which way a filled image fills.
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    std::shared_ptr<Sprite> sprite;  ///< nullptr draws a plain rectangle in the colour
    // Not called `type`: that word names the component's class in scene data and Component::type().
    ImageType imageType = ImageType::Simple;  ///< whole, nine-sliced or filled
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;           ///< start edge: 0 left/bottom (radial: bottom), 1 right/top …
    bool fillClockwise = true;    ///< radial fills run clockwise
    bool preserveAspect = false;  ///< keep the sprite's proportions inside the rectangle

    /// Part of the image shown when type is Filled, 0–1.
    float fillAmount() const { return fillAmount_; }
    /// Sets the filled part, clamped to 0–1.
    void SetFillAmount(float v) { fillAmount_ = rr::Clamp01(v); }

private:
    float fillAmount_ = 1;
};
