#pragma once
// A selection screen's interstitial, requested each time the screen is shown.
#include "engine/core/component.h"

/// Interstitial when the screen is shown.
class SelectionSceneAds : public Behaviour {
public:
    int sceneIndex = 0;  ///< ad slot index of the interstitial

    /// Requests the interstitial.
    void OnEnable() override;
};
