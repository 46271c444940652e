#pragma once
// The main menu's interstitial: none the first time the main menu is shown in a run, one every
// later time.
#include "engine/core/component.h"

/// Interstitial on every return to the main menu but the first showing.
class BackToMainMenuAd : public Behaviour {
public:
    int sceneIndex = 0;  ///< ad slot index of the interstitial
    /// True once any BackToMainMenuAd has been shown in this run.
    static inline bool isBack = false;

    /// Requests the interstitial when this is a return, then marks the menu as seen.
    void OnEnable() override;
};
