#pragma once
// The track world reaches a few level components (the HUD, the train roster) only by their
// registered names: the static `instance` reference of the class, its reflected fields and its
// public operations. It needs no declaration of those classes, and a level without them is
// simply a level where the lookup finds nothing.
#include <string>

#include "engine/reflect/load_context.h"

class Component;
class GameObject;

/// Lookups of level components through reflection.
class LevelLinks {
public:
    /// The component behind a registered static reference such as "GameHudController.instance": the
    /// component of the class named before the dot on the object the reference holds. nullptr, with
    /// the reason in `error`, when the static is unknown, empty or names no such component.
    static Component* Instance(const std::string& qualifiedStatic, std::string& error);
    /// A reflected field of a component as reflection writes it (a reference reads as an object
    /// path); null when the component has no such field.
    static rr::json Field(Component* c, const std::string& name);
    /// The object a written reference names, or nullptr with the reason in `error`.
    static GameObject* Object(const rr::json& reference, std::string& error);
};
