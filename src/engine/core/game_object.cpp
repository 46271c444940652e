#include "engine/core/game_object.h"

// Creation, attaching, activation and the finders go through the world and are defined in
// engine/world/core_world.cpp; AddComponent by type needs reflection (engine/reflect/core_types.cpp).

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->gameObject()->activeSelf_) return false;
    return true;
}
