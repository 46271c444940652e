#pragma once
// Object paths as scene data and scripts write them.
#include <string>

class GameObject;

namespace rr {
/// Resolves "/A/B" (from the scene roots, or from `scope` when it is set), "./B", "..", "../C" or a
/// bare "B/C" (relative to `self`) to exactly one object. Fills `error` when the path names nothing
/// or more than one object.
GameObject* ResolvePath(const std::string& path, GameObject* self, GameObject* scope, std::string& error);
/// A path from the scene root, or a bare object name unique in the scene (scripts).
GameObject* FindByPathOrName(const std::string& text, std::string& error);
}  // namespace rr
