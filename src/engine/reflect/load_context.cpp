/*
 * Builds the error messages of a scene read and of the checks that follow it, and runs the work
 * the read put off. Message text is assembled from the current file and pointer segments when it
 * is recorded, then appended to an error list; nothing here throws or stops the load. The read
 * comes first, then RunDeferred, and both kinds of check report into lists owned by their caller.
 */
#include "engine/reflect/load_context.h"

#include "engine/core/game_object.h"
#include "engine/reflect/type_info.h"
#include "engine/world/world.h"

namespace rr {
namespace {
// Escapes in one pass, so the '~' it inserts is not escaped again: "a/b~c" becomes "a~1b~0c".
std::string Escape(const std::string& seg) {
    std::string out;
    for (char c : seg) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}
}  // namespace

std::string LoadContext::Pointer() const {
    if (pointer.empty()) return "/";
    std::string s;
    for (auto& p : pointer) s += "/" + Escape(p);
    return s;
}

std::string LoadContext::Origin() const {
    std::string s = Where();
    for (auto it = prefabUses.rbegin(); it != prefabUses.rend(); ++it) s += " (in the prefab used at " + *it + ")";
    return s;
}

void LoadContext::Error(const std::string& message) { ErrorAt(Where(), message); }

// Deferred work needs this form: by the time it runs, the Scope objects have popped their segments
// and Where() no longer names the value.
void LoadContext::ErrorAt(const std::string& where, const std::string& message) {
    errors.push_back(where + ": " + message);
}

void LoadContext::RunDeferred() {
    // Deferred work may queue more (a reference inside a resolved prefab): run until empty.
    for (size_t i = 0; i < deferred.size(); ++i) {
        // Copied out because fn may push to deferred, and a reallocation would destroy the
        // function while it runs.
        auto fn = deferred[i];
        fn();
    }
    deferred.clear();
}

void Validation::Error(const std::string& message) { errors_.push_back(origin_ + ": " + type_ + ": " + message); }

void Validation::ForEachComponent(const std::function<void(Component*)>& fn) const {
    if (!World::Exists()) return;
    World::Get().ForEachObject([&fn](GameObject* go) {
        for (auto& c : go->components())
            if (!c->destroyed()) fn(c.get());
    });
}

// Looks up by raw address, so the pointer must be of the same class type as the one stored as key.
std::string SceneCheck::OriginOf(const void* objectOrComponent) const {
    auto it = origins_.find(objectOrComponent);
    return it == origins_.end() ? file_ : it->second;
}

void SceneCheck::Error(const GameObject* go, const std::string& message) {
    errors_.push_back(OriginOf(go) + ": " + message);
}

void SceneCheck::Error(const Component* c, const std::string& message) {
    errors_.push_back(OriginOf(c) + ": " + (c->type() ? c->type()->name : std::string("?")) + ": " + message);
}

std::string PathOf(const GameObject* go) {
    if (!go) return "";
    std::string path;
    // Climbs to the root, prepending: "/Throttle", "/HUD/Throttle", "/Canvas/HUD/Throttle".
    for (const Transform* t = go->transform(); t; t = t->parent()) path = "/" + t->gameObject()->name + path;
    return path;
}

std::string JsonKind(const json& j) {
    switch (j.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return "an integer";
        case json::value_t::number_float:
            return "a number";
        case json::value_t::string:
            return "a string";
        case json::value_t::array:
            return "an array";
        case json::value_t::object:
            return "an object";
        default:
            return "a value";
    }
}
}  // namespace rr
