/*
 * Holds the process-wide registry of reflected types, statics and enums, and the operations that
 * work through it. Registration fills it through TypeEntry, AddStatic and AddEnum; later reads,
 * dumps and calls by name look entries up and follow the base chain. Entry callbacks take a void*
 * that they cast straight to their own class, so a component must first pass through AsType with
 * the class that owns the entry. Lookups return pointers into the registry, which stays alive
 * until the program exits.
 */
#include "engine/reflect/type_info.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/world/world.h"

namespace rr {
namespace {
struct Registry {
    // Entries are held by pointer, so the references kept by builders and the base links survive a
    // rehash.
    std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> byType;
    std::map<std::string, TypeInfo*> byName;
    std::map<std::string, StaticInfo> statics;
    std::unordered_map<std::type_index, EnumInfo> enums;
};
// A local static, because registrars run during global initialisation, in no fixed order across
// source files, and the first of them must find a registry.
Registry& reg() {
    static Registry r;
    return r;
}
// Searches the class itself before its bases, so a derived entry hides a base entry of the same
// name. owner receives the class that declared the match and is left untouched when nothing
// matches. The result points into a vector, so registering more entries on that class may
// invalidate it.
template <class T, class F>
const T* FindIn(const TypeInfo* t, const std::string& n, F member, const TypeInfo** owner) {
    for (; t; t = t->base)
        for (auto& x : (t->*member))
            if (x.name == n) {
                if (owner) *owner = t;
                return &x;
            }
    return nullptr;
}
}  // namespace

const FieldInfo* TypeInfo::FindField(const std::string& n, const TypeInfo** owner) const {
    return FindIn<FieldInfo>(this, n, &TypeInfo::fields, owner);
}
const MethodInfo* TypeInfo::FindMethod(const std::string& n, const TypeInfo** owner) const {
    return FindIn<MethodInfo>(this, n, &TypeInfo::methods, owner);
}
const RoutineInfo* TypeInfo::FindRoutine(const std::string& n, const TypeInfo** owner) const {
    return FindIn<RoutineInfo>(this, n, &TypeInfo::routines, owner);
}
// Comparing addresses is enough, since each C++ type has one entry. A class counts as itself, and
// a null other gives false.
bool TypeInfo::IsA(const TypeInfo* other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == other) return true;
    return false;
}

// Computed on first use and cached, so the whole chain must be registered before anyone asks. A
// type without makeDefaults, such as an abstract class, gets an empty object.
const json& TypeInfo::Defaults() const {
    if (!defaults_) defaults_ = makeDefaults ? makeDefaults() : json::object();
    return *defaults_;
}

const json* TypeInfo::DefaultOf(const std::string& field) const {
    const json& d = Defaults();
    auto it = d.find(field);
    return it == d.end() ? nullptr : &*it;
}

// Tells whether two default-made instances agree on the field. A default that differs per
// instance, such as a counter or a random number, gives false, as does an unknown field.
// makeDefaults can be called here without a test: had it been empty, DefaultOf would have found
// nothing.
bool TypeInfo::FixedDefault(const std::string& field) const {
    const json* first = DefaultOf(field);
    if (!first) return false;
    if (!secondDefaults_) secondDefaults_ = makeDefaults();
    auto it = secondDefaults_->find(field);
    return it != secondDefaults_->end() && *it == *first;
}

// Collects the chain from derived to base, then walks it backwards so base checks run first. The
// pointer is converted anew for each class, as each check casts it to the class that registered
// it.
void TypeInfo::Validate(Component* c, Validation& v) const {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->base) chain.push_back(t);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if ((*it)->validators.empty()) continue;
        const void* p = AsType(c, *it);
        for (auto& check : (*it)->validators) check(p, v);
    }
}

bool TypeInfo::HasValidators() const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (!t->validators.empty()) return true;
    return false;
}

// Finds or creates the entry of a C++ type. An empty name comes from base<B>(), which may run
// before B registers itself: the nameless entry made then is filled in later, at the same address,
// so the link already stored stays good. Repeating the same name changes nothing; a second name
// for a type, or one name for two types, trips an assertion.
TypeInfo& TypeEntry(std::type_index t, const std::string& name) {
    Registry& r = reg();
    auto it = r.byType.find(t);
    if (it == r.byType.end()) {
        auto info = std::make_unique<TypeInfo>();
        info->type = t;
        it = r.byType.emplace(t, std::move(info)).first;
    }
    TypeInfo& info = *it->second;
    if (!name.empty() && info.name != name) {
        RR_ASSERT(info.name.empty(), "type registered under two names: " + info.name + " and " + name);
        RR_ASSERT(!r.byName.count(name), "two types registered as " + name);
        info.name = name;
        r.byName[name] = &info;
    }
    return info;
}

const TypeInfo* FindType(const std::string& name) {
    auto& m = reg().byName;
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second;
}

const TypeInfo* FindTypeOf(std::type_index t) {
    auto& m = reg().byType;
    auto it = m.find(t);
    // An entry that so far exists only as somebody's base has no name yet and counts as not
    // registered.
    return it == m.end() || it->second->name.empty() ? nullptr : it->second.get();
}

std::vector<const TypeInfo*> AllTypes() {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : reg().byName) out.push_back(t);
    return out;
}

void AddStatic(StaticInfo s) {
    auto& m = reg().statics;
    RR_ASSERT(!m.count(s.name), "static registered twice: " + s.name);
    // The key is copied out first because s is moved from in the same call.
    std::string key = s.name;
    m.emplace(key, std::move(s));
}

const StaticInfo* FindStatic(const std::string& q) {
    auto& m = reg().statics;
    auto it = m.find(q);
    return it == m.end() ? nullptr : &it->second;
}

std::vector<const StaticInfo*> AllStatics() {
    std::vector<const StaticInfo*> out;
    for (auto& [n, s] : reg().statics) out.push_back(&s);
    return out;
}

// Unlike types and statics, a second registration silently replaces the first.
void AddEnum(std::type_index t, EnumInfo e) { reg().enums[t] = std::move(e); }

const EnumInfo* FindEnumOf(std::type_index t) {
    auto& m = reg().enums;
    auto it = m.find(t);
    return it == m.end() ? nullptr : &it->second;
}

// Reads a field and, when refuseUnchanged is set, reports a value that made no difference. With a
// default of 5, writing 5 over 5 "is its default"; writing 7 where a prefab already gave 7 "is
// what the prefab already gives"; writing 5 over that 7 is a change and passes.
void ReadField(const TypeInfo& type, const FieldInfo& f, void* obj, const json& j, LoadContext& ctx) {
    if (!ctx.refuseUnchanged) return f.read(obj, j, ctx);
    const json before = f.write(obj);
    const size_t errors = ctx.errors.size(), queued = ctx.deferred.size();
    f.read(obj, j, ctx);
    // After an error, or while a reference still waits to be resolved, the field does not hold its
    // final value, so comparing would mislead.
    if (ctx.errors.size() != errors || ctx.deferred.size() != queued) return;
    // Files leave out what they would not change, so what a file writes is what it changes.
    const json after = f.write(obj);
    if (after != before || !type.FixedDefault(f.name)) return;
    const json* def = type.DefaultOf(f.name);
    ctx.Error(type.name + "." + f.name + " = " + j.dump() +
              (def && *def == after ? " is its default" : " is what the prefab already gives") + "; leave it out");
}

// Gives the address of the t part of c, which can differ from c itself under multiple inheritance.
// Null for a type that is not a component.
void* AsType(Component* c, const TypeInfo* t) { return t->fromComponent ? t->fromComponent(c) : nullptr; }

// Returns false without calling anything when the method is unknown or takes an argument.
bool CallMethod(Component* c, const std::string& name) {
    if (!c || !c->type()) return false;
    const TypeInfo* owner = nullptr;
    const MethodInfo* m = c->type()->FindMethod(name, &owner);
    if (!m || m->arg != ArgKind::None) return false;
    m->call(AsType(c, owner), Arg{});
    return true;
}

// Converts the text to the kind of argument the method declares, then calls it. On failure it
// fills error, returns false and leaves the method uncalled.
bool CallMethodText(Component* c, const std::string& name, const std::string& text, std::string& error) {
    if (!c || !c->type()) {
        error = "component has no reflected type";
        return false;
    }
    const TypeInfo* owner = nullptr;
    const MethodInfo* m = c->type()->FindMethod(name, &owner);
    if (!m) {
        error = c->type()->name + " has no operation " + name;
        return false;
    }
    Arg a;
    try {
        switch (m->arg) {
            case ArgKind::None:
                if (!text.empty()) {
                    error = name + " takes no argument";
                    return false;
                }
                break;
            case ArgKind::Int: {
                size_t used = 0;
                long v = std::stol(text, &used);
                // stol stops at the first character it cannot use: "12abc" gives used = 2 against
                // a size of 5 and is refused.
                if (used != text.size()) throw std::invalid_argument(text);
                a = static_cast<int>(v);
                break;
            }
            case ArgKind::Float: {
                size_t used = 0;
                float v = std::stof(text, &used);
                if (used != text.size()) throw std::invalid_argument(text);
                a = v;
                break;
            }
            case ArgKind::Bool:
                if (text == "true" || text == "1")
                    a = true;
                else if (text == "false" || text == "0")
                    a = false;
                else
                    throw std::invalid_argument(text);
                break;
            case ArgKind::String:
                a = text;
                break;
            case ArgKind::Object:
            case ArgKind::Component: {
                GameObject* g = nullptr;
                // Object arguments from text are bare names unique in the scene.
                World::Get().ForEachObject([&](GameObject* o) {
                    if (PathOf(o) == text || o->name == text) g = g ? g : o;
                });
                if (!g) {
                    error = "no object named " + text;
                    return false;
                }
                // A component argument travels as its object too; ArgAs fetches the component at
                // the call and passes null if the object has none.
                a = Ref<GameObject>(g);
                break;
            }
        }
    } catch (const std::exception&) {
        error = "'" + text + "' is not a valid argument for " + name;
        return false;
    }
    // Outside the try, so an exception thrown by the method itself is not reported as a bad
    // argument.
    m->call(AsType(c, owner), a);
    return true;
}

// Each failure yields an empty Routine, which StartCoroutine detects with valid() and logs.
Routine MakeRoutine(Behaviour* b, const std::string& name) {
    if (!b || !b->type()) return Routine();
    const TypeInfo* owner = nullptr;
    const RoutineInfo* r = b->type()->FindRoutine(name, &owner);
    if (!r) return Routine();
    return r->make(AsType(b, owner));
}

json DumpFields(Component* c) { return c->type() ? WriteFields(c, c->type()) : json::object(); }

// Takes the type explicitly so that makeDefaults can name the class of its prototype. Bases are
// written first, so a derived field of the same name overwrites the base's value, in line with
// FindField.
json WriteFields(Component* c, const TypeInfo* type) {
    json out = json::object();
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = type; t; t = t->base) chain.push_back(t);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        void* p = AsType(c, *it);
        for (auto& f : (*it)->fields) out[f.name] = f.write(p);
    }
    return out;
}
}  // namespace rr
