#pragma once
// A native ad spot: the native ad is shown inside its object while it is shown.
#include "engine/core/component.h"

/// A native ad in its own object.
class Pelk_NativeAd : public Behaviour {
public:
    int sceneIndex = 0;  ///< the spot's ad slot index

    /// Shows the native ad inside this object.
    void OnEnable() override;
    /// Hides the native ad.
    void OnDisable() override;
};
