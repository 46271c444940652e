/*
 * Keeps a value inside a range, moves the fill and handle to match, and turns pointer positions
 * back into values. Pointer input goes through SetFromPointer and SetNormalizedValue to SetValue,
 * the one path that tells the bindings and listeners. Scene data takes the quiet path,
 * SetValueWithoutNotify. Until Awake the raw value is stored, though value() already returns it
 * constrained to the current range.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/reflect/reflect.h"
#include "engine/ui/image.h"

RR_REFLECT(Slider) {
    rr::Enum<Slider::Direction>("Slider.Direction",
                                {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
    rr::Type<Slider>("Slider")
        .base<Behaviour>()
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("interactable", &Slider::interactable)
        .field("direction", &Slider::direction)
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("onValueChanged", &Slider::onValueChanged)
        // Scene data sets the value quietly: nothing may be called before the scene's hooks run.
        .property("value", &Slider::value, &Slider::SetValueWithoutNotify)
        .method("SetValue", &Slider::SetValue)
        .method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify)
        .method("SetNormalizedValue", &Slider::SetNormalizedValue);
}

float Slider::Constrain(float v) const {
    // std::clamp needs its bounds in order, and minValue may be the larger one.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::SetValueWithoutNotify(float v) {
    // Before Awake the range may still change (scene data sets fields in any order): keep it raw.
    value_ = awake_ ? Constrain(v) : v;
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    float before = value();
    SetValueWithoutNotify(v);
    float now = value();
    // Both sides are constrained values, so pushing a slider at its maximum of 1 to 1.5 tells
    // nobody.
    if (now == before) return;
    // A binding may destroy this slider, so the listeners are raised only if the handle still
    // finds it.
    Ref<Slider> self(this);
    rr::InvokeAll(onValueChanged);
    if (Slider* s = self.get()) s->listeners_.Raise(now);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero. A reversed one works: from 10 to 0, value 7.5 gives
    // -2.5 / -10 = 0.25.
    if (maxValue == minValue) return 0;
    return rr::Clamp01((value() - minValue) / (maxValue - minValue));
}

Rect Slider::dragArea() const {
    // The parent is measured, not the handle or fill, because their own anchors move with the
    // value.
    for (const Ref<RectTransform>* r : {&handleRect, &fillRect})
        if (RectTransform* rt = r->get())
            if (Transform* p = rt->transform()->parent()) return RectTransform::ScreenRectOf(p->gameObject());
    return RectTransform::ScreenRectOf(gameObject());
}

Vec2 Slider::ScreenPointOf(float v) const {
    Rect area = dragArea();
    // On a 0 to 10 range, 2.5 gives t = 0.25; a RightToLeft slider flips it to 0.75, three
    // quarters of the way from the left edge.
    float t = maxValue == minValue ? 0 : rr::Clamp01((Constrain(v) - minValue) / (maxValue - minValue));
    if (reversed()) t = 1 - t;
    Vec2 p = area.center();
    if (horizontal())
        p.x = area.min.x + t * area.width();
    else
        p.y = area.min.y + t * area.height();
    return p;
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    int axis = horizontal() ? 0 : 1;
    if (RectTransform* fill = fillRect.get()) {
        Image* img = fill->GetComponent<Image>();
        // A filled image shows the value by its fill amount and keeps its anchors; its own fill
        // settings, not the slider's direction, choose the side it grows from.
        if (img && img->imageType == Image::ImageType::Filled) {
            img->SetFillAmount(t);
        } else if (reversed()) {
            // Reversed bars stay pinned to the far edge: t = 0.25 spans 0.75 to 1 along the axis,
            // and the other axis is left alone.
            fill->anchorMin[axis] = 1 - t;
            fill->anchorMax[axis] = 1;
        } else {
            fill->anchorMin[axis] = 0;
            fill->anchorMax[axis] = t;
        }
    }
    if (RectTransform* handle = handleRect.get()) {
        float at = reversed() ? 1 - t : t;
        handle->anchorMin[axis] = at;
        handle->anchorMax[axis] = at;
    }
}

void Slider::Awake() {
    // The flag must be set first, or the call below would store the raw value again instead of
    // constraining it.
    awake_ = true;
    SetValueWithoutNotify(value_);
}

void Slider::OnEnable() { UpdateVisuals(); }

// Code may change the range or the rectangles at any time; the picture follows each frame.
void Slider::LateUpdate() { UpdateVisuals(); }

void Slider::SetFromPointer(const PointerEventData& e) {
    if (!interactable) return;
    Rect area = dragArea();
    float s = RectTransform::ScaleOf(gameObject());
    Vec2 p = e.position * s;  // event positions are canvas pixels; the area is in screen pixels
    // An area with no extent gives 0 instead of dividing by zero. Positions past either end are
    // clamped next, so dragging beyond the bar holds the end value.
    float t = horizontal() ? (area.width() > 0 ? (p.x - area.min.x) / area.width() : 0)
                           : (area.height() > 0 ? (p.y - area.min.y) / area.height() : 0);
    t = rr::Clamp01(t);
    if (reversed()) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& e) { SetFromPointer(e); }

void Slider::OnDrag(const PointerEventData& e) { SetFromPointer(e); }
