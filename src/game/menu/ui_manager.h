#pragma once
// The menu's manager. Its statics carry the player's menu choices into every scene; they belong to
// no scene, so level scenes read and write them while no UIManager exists.
#include "engine/core/component.h"

/// The menu scene's manager and the choices it carries across scenes.
class UIManager : public Behaviour {
public:
    /// Chosen train mode: 0 passenger, 1 cargo, 2 coil, 3 oil.
    static int mode_index;
    /// Index of the train on show in the showroom.
    static int current_train;
    /// Livery chosen in the showroom.
    static int texture_index;
    /// When true the menu opens on the level selection instead of the main menu.
    static bool level_selection_on;
    /// True means sound off.
    static bool sound_;
};
