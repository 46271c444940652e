#pragma once
// Turns the button on its own object into a rate-this-game button: a press opens the ad service's
// rate-us link through the facade. The press is added in code on top of the button's own bindings.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"

/// The rate-this-game button.
class RateUS : public Behaviour {
public:
    Ref<Button> RateUSButton;  ///< the button on this object, found before the first frame

    /// Finds the button and ties its press to the facade's RateUs.
    void Start() override;
};
