#pragma once
// The chase and orbit rig on each of a train's camera views. Drags from the level's drag surface
// turn into orbit input here.
#include "engine/core/component.h"

/// Chase and orbit camera rig.
class CustomCamera : public Behaviour {
public:
    /// Orbit input from one drag movement (pixels since the previous event).
    void OnDrag(const PointerEventData& data) override;
};
