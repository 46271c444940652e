#pragma once
// The livery set of one showroom train: body and bogie materials and the texture each livery puts
// on them. The showroom's livery choice reads it and swaps the textures.
#include <memory>
#include <vector>

#include "engine/core/component.h"

class Material;
class Texture;

/// Livery textures and the materials they go on.
class color_manager : public Behaviour {
public:
    std::vector<std::shared_ptr<Material>> train_materials;  ///< train body materials
    std::vector<std::shared_ptr<Texture>> new_texture;       ///< body texture per livery index
    std::vector<std::shared_ptr<Material>> Boggy_materials;  ///< bogie (wheel-set) materials
    std::vector<std::shared_ptr<Texture>> Boggy_texture;     ///< bogie texture per livery index
};
