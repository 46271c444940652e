#pragma once
// A panel toggle: when its panel closes, the small banner of ShowAds.instance goes.
#include "engine/core/component.h"

/// Hides the small banner when the panel closes.
class ondisa : public Behaviour {
public:
    /// Hides the small banner.
    void OnDisable() override;
};
