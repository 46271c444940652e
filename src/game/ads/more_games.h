#pragma once
// Turns the button on its own object into a more-games button: a press opens the ad service's
// more-games link through the facade. The press is added in code on top of the button's own bindings.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"

/// The more-games button.
class MoreGames : public Behaviour {
public:
    Ref<Button> MoreAppsButton;  ///< the button on this object, found before the first frame

    /// Finds the button and ties its press to the facade's MoreApps.
    void Start() override;
};
