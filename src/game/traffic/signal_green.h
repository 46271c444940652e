#pragma once
// A track signal whose lamps turn green when level data calls change_signal_color (usually from a
// traffic sensor ahead of it). It never turns back to red.
#include <memory>

#include "engine/core/component.h"

class Material;

/// Track signal with a red and a green lamp material.
class signal_green : public Behaviour {
public:
    Ref<GameObject> obj1;              ///< signal part whose second material slot is the lamp
    Ref<GameObject> obj2;              ///< signal part whose material is the lamp
    std::shared_ptr<Material> red_;    ///< red lamp material
    std::shared_ptr<Material> green_;  ///< green lamp material

    /// Puts the green material on both lamps.
    void change_signal_color();
};
