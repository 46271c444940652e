#pragma once
// Sets up two objects of a panel each time the panel is shown: a loading overlay to start, and a
// button shown or hidden as the panel needs.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

/// Shows a panel's overlay and sets its button when the panel appears.
class for_panels : public Behaviour {
public:
    Ref<GameObject> loading;     ///< overlay activated whenever the panel is shown (optional)
    Ref<GameObject> select_btn;  ///< button shown or hidden whenever the panel is shown
    bool btn_TF = false;         ///< whether `select_btn` is shown

    /// Starts the overlay and shows or hides the button.
    void OnEnable() override;
};
