#pragma once
// A track-side trigger that fires its action list the first time the train's sensor object
// ("junction") rolls into it. Level data wires signals, traffic and anything else to it.
#include <vector>

#include "engine/core/component.h"
#include "engine/reflect/binding.h"

/// Fires `OnTrigger` once, on the train's first entry.
class TrafficSensor : public Behaviour {
public:
    std::vector<rr::Binding> OnTrigger;  ///< what the sensor fires, in order
    bool istouched = false;              ///< true once fired; preset true keeps the sensor silent

    /// Fires the action list on the first "junction" entry.
    void OnTriggerEnter(Collider* other) override;
};
