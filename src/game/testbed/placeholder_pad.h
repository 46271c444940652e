#pragma once
// A touch target for the engine test scene: it takes every pointer event, keeps a tally of them and
// runs bound calls on a click.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/reflect/binding.h"

/// A pointer target that records what reached it.
class PlaceholderPad : public Behaviour {
public:
    int downs = 0;                     ///< pointer presses
    int ups = 0;                       ///< pointer releases
    int clicks = 0;                    ///< clicks (press and release on the pad)
    bool held = false;                 ///< a pointer is down on the pad now
    Vec2 dragged{0, 0};                ///< total drag movement, canvas pixels
    float value = 0;                   ///< a value set as a slider's would be
    std::vector<rr::Binding> onClick;  ///< calls made on each click

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    /// Sets `value`.
    void SetValue(float v);
};
