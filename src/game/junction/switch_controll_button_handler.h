#pragma once
// A turn button of the HUD. The pending choice and whether a press counts are process-wide: they
// carry from one level scene to the next. An indicator volume opens the choice, a junction trigger
// that fires uses it up.
#include "engine/core/component.h"
#include "game/junction/turn.h"

/// One turn button: pressing it makes its turn the pending choice while a choice is open.
class SwitchControllButtonHandler : public Behaviour {
public:
    /// The turn this button selects.
    Turn t = Turn::right;

    /// The pending turn choice (right when the program starts, none from each level's start).
    static inline Turn turnType = Turn::right;
    /// Whether a press is accepted now: set by indicator volumes, cleared by a firing junction trigger.
    static inline bool canSwitch = false;

    /// Each level starts without a pending choice.
    void Start() override;
    /// Bound to the button: makes `t` the pending choice when a press is accepted.
    void OnButtonPress();
};
