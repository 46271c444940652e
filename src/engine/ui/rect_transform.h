#pragma once
// Placement of a UI element inside its parent: anchors, pivot, anchored position and size, as on
// a screen-space canvas. The transform's local scale scales the element about its pivot.
#include "engine/core/component.h"
#include "engine/core/math.h"

class Canvas;

/// An axis-aligned rectangle (screen or canvas pixels, origin bottom-left).
struct Rect {
    Vec2 min{0, 0};  ///< lower-left corner
    Vec2 max{0, 0};  ///< upper-right corner
    /// Width and height.
    Vec2 size() const { return max - min; }
    /// Width.
    float width() const { return max.x - min.x; }
    /// Height.
    float height() const { return max.y - min.y; }
    /// Centre point.
    Vec2 center() const { return (min + max) * 0.5f; }
    /// True when p lies inside or on the edge.
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

/// The rectangle a UI element occupies, relative to its parent element or the canvas.
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};   ///< lower-left anchor, as a fraction of the parent rect
    Vec2 anchorMax{0.5f, 0.5f};   ///< upper-right anchor, as a fraction of the parent rect
    Vec2 pivot{0.5f, 0.5f};       ///< point of the element placed at the anchors, fraction of its size
    Vec2 anchoredPosition{0, 0};  ///< pivot offset from the anchor point, canvas pixels
    Vec2 sizeDelta{100, 100};     ///< size beyond the anchors' span, canvas pixels

    /// The element's rectangle on the screen (pixels, origin bottom-left), scale included.
    Rect rect() const;
    /// The same rectangle in canvas pixels of the element's root canvas.
    Rect canvasRect() const;
    /// True when a screen point lies inside the element.
    bool Contains(Vec2 screenPoint) const { return rect().Contains(screenPoint); }
    /// Sets both anchors at once.
    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }

    /// The screen rectangle of any object under a canvas; an object without a RectTransform
    /// fills its parent.
    static Rect ScreenRectOf(const GameObject* go);
    /// Screen pixels per canvas pixel for an object (its root canvas, or a default canvas).
    static float ScaleOf(const GameObject* go);
};
