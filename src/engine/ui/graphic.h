#pragma once
// Something drawn on a canvas. Live graphics with raycastTarget are what pointers hit.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"

/// Base of drawn UI elements: a colour and whether pointers can hit it.
class Graphic : public Behaviour {
public:
    Color color;                ///< tint, multiplied with the sprite or text
    bool raycastTarget = true;  ///< false lets pointers pass through to what lies below

    /// The element's RectTransform, or nullptr (it then fills its parent).
    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
    /// The element's rectangle on the screen.
    Rect screenRect() const { return RectTransform::ScreenRectOf(gameObject()); }
    /// True when pointers can hit it: live, a raycast target, inside a live root canvas.
    bool Raycastable() const;
};
