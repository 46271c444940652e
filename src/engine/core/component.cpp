#include "engine/core/component.h"

#include "engine/core/game_object.h"

// Behaviour's members that reach the world or reflection are defined in engine/world/core_world.cpp
// and engine/reflect/core_types.cpp, so the core stays free of both.

Component::~Component() = default;

Transform* Component::transform() const { return go_ ? go_->transform() : nullptr; }
