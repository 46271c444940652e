/*
 * Turns registered names into live objects. Instance reads a static as JSON, lets Object resolve
 * the path it holds, then searches that object for a component of the named class. Field output
 * can go straight back into Object, because references are written as paths. Instance and Object
 * explain a failure in `error`; Field only returns null.
 */
#include "game/track/level_links.h"

#include "engine/core/game_object.h"
#include "engine/reflect/type_info.h"
#include "engine/scene/path_resolver.h"

Component* LevelLinks::Instance(const std::string& qualifiedStatic, std::string& error) {
    const rr::StaticInfo* s = rr::FindStatic(qualifiedStatic);
    // Splits at the last dot, so "A.B.instance" looks up type "A.B"; a name without a dot has no
    // type and fails below.
    const size_t dot = qualifiedStatic.rfind('.');
    const rr::TypeInfo* type = dot == std::string::npos ? nullptr : rr::FindType(qualifiedStatic.substr(0, dot));
    if (!s || !s->get || !type) {
        error = "no " + qualifiedStatic + " in this game";
        return nullptr;
    }
    rr::json ref = s->get();
    if (ref.is_null()) {
        error = qualifiedStatic + " is not set";
        return nullptr;
    }
    GameObject* go = Object(ref, error);
    if (!go) return nullptr;
    // The first live match wins, and IsA lets a derived class count.
    for (auto& c : go->components())
        if (!c->destroyed() && c->type() && c->type()->IsA(type)) return c.get();
    error = qualifiedStatic + " names '" + rr::PathOf(go) + "', which has no " + type->name;
    return nullptr;
}

rr::json LevelLinks::Field(Component* c, const std::string& name) {
    if (!c || !c->type()) return nullptr;
    const rr::TypeInfo* owner = nullptr;
    const rr::FieldInfo* f = c->type()->FindField(name, &owner);
    if (!f) return nullptr;
    // The field may be declared in a base class, so the component is converted to that owner
    // before the field is read from it.
    return f->write(rr::AsType(c, owner));
}

GameObject* LevelLinks::Object(const rr::json& reference, std::string& error) {
    if (!reference.is_string()) {
        error = "no object reference (found " + rr::JsonKind(reference) + ")";
        return nullptr;
    }
    // References are written as paths from the scene root, so this finds the very object as long as
    // the path is unique, as scene data requires.
    return rr::ResolvePath(reference.get<std::string>(), nullptr, nullptr, error);
}
