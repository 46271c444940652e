/*
 * Registers the two pairs of livery lists, materials and textures, for reflection by field name;
 * the component adds no behaviour of its own.
 */
#include "game/menu/color_manager.h"

#include "engine/reflect/reflect.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

RR_REFLECT(color_manager) {
    rr::Type<color_manager>("color_manager")
        .base<Behaviour>()
        .field("train_materials", &color_manager::train_materials)
        .field("new_texture", &color_manager::new_texture)
        .field("Boggy_materials", &color_manager::Boggy_materials)
        .field("Boggy_texture", &color_manager::Boggy_texture);
}
