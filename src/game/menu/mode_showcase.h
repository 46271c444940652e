#pragma once
// The showroom shows each train with a wagon of the chosen mode behind it, as the level will: the
// children of this object are the wagons by mode, and the one of the chosen mode is shown.
#include "engine/core/component.h"

/// Shows the child at UIManager.mode_index and hides the others.
class ModeShowcase : public Behaviour {
public:
    /// Shows the chosen mode's wagon when the train comes into view.
    void OnEnable() override;
    /// Follows a mode chosen while the train is in view.
    void Update() override;

private:
    void Show();
};
