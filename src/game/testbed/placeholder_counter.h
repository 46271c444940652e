#pragma once
// A counter in a prefs key, so the engine test scene shows the store at work.
#include <string>

#include "engine/core/component.h"

/// Counts how often it has started (and every Bump, Add or trigger entry) in a prefs key.
class PlaceholderCounter : public Behaviour {
public:
    std::string key = "starts";  ///< prefs key holding the count
    int count = 0;               ///< the stored count as this component last saw it

    /// Adds one to the stored count.
    void Start() override;
    /// Adds one more.
    void Bump();
    /// Adds n.
    void Add(int n);
    /// Adds one for each body that passes through this object's trigger.
    void OnTriggerEnter(Collider* other) override;
};
