#pragma once
// Raises the chosen mode's level progress when a won level was the newest playable one. It sits on
// an object of the level scene that is shown once per won level (the level-complete panel), and it
// is the only writer of level progress.
#include "engine/core/component.h"

/// Unlocks the mode's next level after a win at the edge of its progress.
class level_locking_unlocking : public Behaviour {
public:
    /// Compares the level just won with the mode's progress and raises it by one when due.
    void OnEnable() override;
};
