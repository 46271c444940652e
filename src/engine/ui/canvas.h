#pragma once
// A screen-space canvas: the root of a UI tree. Its elements are laid out in canvas pixels of the
// reference resolution and scaled to the screen.
#include "engine/core/component.h"
#include "engine/core/math.h"

/// Root of a screen-space UI, scaled from its reference resolution to the screen.
class Canvas : public Behaviour {
public:
    Vec2 referenceResolution{1920, 1080};  ///< the size the UI is designed for
    float matchWidthOrHeight = 1;          ///< 0 scales with the width, 1 with the height, between blends
    int sortingOrder = 0;                  ///< higher canvases draw on top (ties: later in the hierarchy)

    /// Screen pixels per canvas pixel for the current screen size.
    float scaleFactor() const;
    /// The canvas size in canvas pixels (the screen divided by the scale factor).
    Vec2 size() const;
    /// A screen point in canvas pixels.
    Vec2 ScreenToCanvas(Vec2 screen) const { return screen / scaleFactor(); }
    /// A canvas point in screen pixels.
    Vec2 CanvasToScreen(Vec2 canvas) const { return canvas * scaleFactor(); }
    /// True when no canvas sits above this one (a nested canvas is laid out as a plain element).
    bool isRootCanvas() const;

    /// The root canvas an object belongs to, or nullptr.
    static Canvas* RootOf(const GameObject* go);
    /// The scale of a canvas with default settings (for elements outside any canvas).
    static float DefaultScaleFactor();

    void OnEnable() override;
    void OnDisable() override;
};
