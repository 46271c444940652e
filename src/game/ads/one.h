#pragma once
// A panel toggle: a second after its panel opens the large banner is cleared and the small one
// shown; when the panel closes the small banner goes. It uses the views of ShowAds.instance.
#include "engine/core/component.h"
#include "engine/core/routine.h"

/// Small banner a second after the panel opens, gone when it closes.
class One : public Behaviour {
public:
    /// Starts `XM`.
    void OnEnable() override;
    /// Hides the small banner.
    void OnDisable() override;
    /// One second of real time, then the small banner in place of the large one.
    Routine XM();
};
