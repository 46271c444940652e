/*
 * Calls a method by name on the component that a class's registered `instance` static refers to.
 * The static yields only a path, so the world is searched for the object there, then for a live
 * component of that type.
 */
#include "game/level/instance_call.h"

#include "engine/core/world.h"
#include "engine/reflect/load_context.h"
#include "engine/reflect/type_info.h"

namespace level {
bool CallOnInstance(const std::string& typeName, const std::string& method) {
    const rr::StaticInfo* instance = rr::FindStatic(typeName + ".instance");
    const rr::TypeInfo* type = rr::FindType(typeName);
    if (!instance || !type || !World::Exists()) return false;
    // A reference reads as the path of its object, or null once the target is gone.
    rr::json path = instance->get();
    if (!path.is_string()) return false;
    const std::string wanted = path.get<std::string>();
    Component* found = nullptr;
    World::Get().ForEachObject([&](GameObject* g) {
        // The walk continues after a match, so this test keeps the first one found.
        if (found || g->destroyed() || rr::PathOf(g) != wanted) return;
        for (auto& c : g->components())
            if (!c->destroyed() && c->type() && c->type()->IsA(type)) {
                found = c.get();
                return;
            }
    });
    return found && rr::CallMethod(found, method);
}
}  // namespace level
