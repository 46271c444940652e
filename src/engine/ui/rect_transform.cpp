/*
 * Finds where a UI element lies on the screen by climbing to its root canvas and building one
 * frame per level on the way back down. FrameOf does the recursion, ToScreen turns the result into
 * screen pixels, and canvasRect divides those by the canvas scale. Nothing is cached, so each call
 * sees the current anchors and scales, at a cost that grows with depth.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/reflect/reflect.h"
#include "engine/ui/canvas.h"

RR_REFLECT(RectTransform) {
    rr::Type<RectTransform>("RectTransform")
        .base<Component>()
        .field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);
}

namespace {
// How an element's local coordinates (relative to its pivot) map to the screen:
// screen = origin + scale * local, and the element's own rectangle in local coordinates.
struct Frame2D {
    Vec2 origin{0, 0};
    Vec2 scale{1, 1};
    Rect local;
};

Frame2D CanvasFrame(float s) {
    Frame2D f;
    f.scale = Vec2(s, s);
    f.local.max = Input::screenSize / s;
    return f;
}

Frame2D FrameOf(const GameObject* go) {
    // The climb ends at a root canvas, whose own RectTransform and local scale are ignored; a
    // nested canvas goes on as a plain element.
    if (const Canvas* c = go->GetComponent<Canvas>(); c && c->isRootCanvas()) return CanvasFrame(c->scaleFactor());
    const Transform* parent = go->transform()->parent();
    Frame2D p = parent ? FrameOf(parent->gameObject()) : CanvasFrame(Canvas::DefaultScaleFactor());
    const RectTransform* rt = go->GetComponent<RectTransform>();
    // Without a RectTransform the parent's frame is passed on whole, so this object's local scale
    // has no effect.
    if (!rt) return p;
    Vec2 psize = p.local.size();
    Vec2 aMin = p.local.min + rt->anchorMin * psize;
    Vec2 aMax = p.local.min + rt->anchorMax * psize;
    Vec2 size = aMax - aMin + rt->sizeDelta;
    // In a 1920x1080 parent whose local min is (0, 0), the default anchors both land on (960,
    // 540). The span is then zero, sizeDelta alone gives a 100x100 size, and the pivot sits at
    // (960, 540) plus anchoredPosition.
    Vec2 pivotPos = aMin + (aMax - aMin) * rt->pivot + rt->anchoredPosition;
    Vec3 ls = go->transform()->localScale;
    Frame2D f;
    f.origin = p.origin + p.scale * pivotPos;
    f.scale = p.scale * Vec2(ls.x, ls.y);
    // Local coordinates start at the pivot, which makes scaling leave the pivot in place: size 100
    // with pivot 0.5 runs from -50 to 50.
    f.local.min = -rt->pivot * size;
    f.local.max = (Vec2(1, 1) - rt->pivot) * size;
    return f;
}

Rect ToScreen(const Frame2D& f) {
    Vec2 a = f.origin + f.scale * f.local.min;
    Vec2 b = f.origin + f.scale * f.local.max;
    // A negative scale swaps the corners; sorting them keeps min below max, as Rect::Contains
    // needs.
    return Rect{glm::min(a, b), glm::max(a, b)};
}
}  // namespace

Rect RectTransform::ScreenRectOf(const GameObject* go) { return ToScreen(FrameOf(go)); }

float RectTransform::ScaleOf(const GameObject* go) {
    const Canvas* c = Canvas::RootOf(go);
    return c ? c->scaleFactor() : Canvas::DefaultScaleFactor();
}

Rect RectTransform::rect() const { return ScreenRectOf(gameObject()); }

Rect RectTransform::canvasRect() const {
    Rect r = rect();
    float s = ScaleOf(gameObject());
    return Rect{r.min / s, r.max / s};
}
