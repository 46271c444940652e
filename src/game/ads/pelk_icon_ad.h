#pragma once
// An icon ad spot: announces the icon when shown, and every 8.5 seconds of play (scaled time, so it
// stands still while paused) clears any icon ad attached to its object and announces it again.
#include "engine/core/component.h"
#include "engine/core/routine.h"

/// An icon ad on its own object.
class Pelk_IconAd : public Behaviour {
public:
    int sceneIndex = 0;  ///< the spot's ad slot index

    /// Announces the icon, then starts the icon cycle.
    void OnEnable() override;
    /// Clears the icon, then ends the cycle.
    void OnDisable() override;
    /// Clears the icon.
    void OnDestroy() override;
    /// 8 s, clear the icon, 0.5 s, announce it, and again (scaled time).
    Routine IconCycle();
};
