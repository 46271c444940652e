#pragma once
// A reminder left on the privacy screen: its slot index must be set in scene data.
#include "engine/core/component.h"

/// Complains at error level when its slot index is left at 0.
class PrivacyPolicyAd : public Behaviour {
public:
    int sceneIndex = 0;  ///< the screen's ad slot index

    /// Writes "Add Scene Index in PrivacyPolicyAd" when sceneIndex is 0.
    void OnEnable() override;
};
