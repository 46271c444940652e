#pragma once
// A slider: a value between a minimum and a maximum, set by pressing or dragging along its
// rectangle. The fill and handle rectangles follow the value.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/reflect/binding.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_listeners.h"

/// A value picked along a bar.
class Slider : public Behaviour {
public:
    /// Which way the value grows.
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float minValue = 0;         ///< value at the start of the bar
    float maxValue = 1;         ///< value at the end of the bar
    bool wholeNumbers = false;  ///< round the value to integers
    bool interactable = true;   ///< false ignores pointers and key steps
    Direction direction = Direction::LeftToRight;
    Ref<RectTransform> fillRect;              ///< stretched from the start to the value (or a filled Image on it)
    Ref<RectTransform> handleRect;            ///< placed at the value
    std::vector<rr::Binding> onValueChanged;  ///< calls from scene data when the value changes

    /// The value, within the range (rounded when wholeNumbers).
    float value() const { return Constrain(value_); }
    /// Sets the value (clamped, rounded) and tells the listeners when it changed.
    void SetValue(float v);
    /// Sets the value (clamped, rounded) without telling anyone.
    void SetValueWithoutNotify(float v);
    /// The value as a fraction of the range, 0–1.
    float normalizedValue() const;
    /// Sets the value from a fraction of the range and tells the listeners.
    void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * rr::Clamp01(t)); }

    /// Adds a code listener called with the new value after the bindings.
    void AddListener(std::function<void(float)> fn) { listeners_.Add(std::move(fn)); }
    /// Adds obj->member; skipped once obj is destroyed.
    template <class C>
    void AddListener(C* obj, void (C::*member)(float)) {
        listeners_.Add(obj, member);
    }
    /// Removes every code listener (the scene-data bindings stay).
    void RemoveAllListeners() { listeners_.Clear(); }

    /// The rectangle (screen pixels) along which pointers pick the value: the handle's parent, else
    /// the fill's parent, else the slider itself.
    Rect dragArea() const;
    /// The screen point of a value along the drag area, at its vertical (or horizontal) middle.
    Vec2 ScreenPointOf(float v) const;
    /// Places the fill and handle rectangles for the current value.
    void UpdateVisuals();

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;

private:
    float Constrain(float v) const;
    void SetFromPointer(const PointerEventData& e);
    bool horizontal() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft; }
    bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }

    float value_ = 0;
    bool awake_ = false;
    UiListeners<float> listeners_;
};
