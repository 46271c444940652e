/*
 * Turns scene JSON into bound calls, runs them and writes them back. Reading looks up the
 * component type and operation at once and checks the argument against the operation's kind, but
 * paths to objects wait in ctx.deferred until the whole tree exists. The binding and the
 * LoadContext must therefore stay at the same address until those callbacks have run. Invoke
 * searches the target for a matching component on each call, so no component pointer is kept
 * between calls.
 */
#include "engine/reflect/binding.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace rr {
void Binding::Invoke() const {
    GameObject* g = target.get();
    if (!g || !method || !type) return;
    // IsA also accepts a component derived from type, and the first match not yet destroyed gets
    // the call. The loop ends right after it, so the call may change the component list without
    // breaking the iteration.
    for (auto& c : g->components())
        if (!c->destroyed() && c->type() && c->type()->IsA(type)) {
            // The operation may be declared by a base of type, so the component is passed as
            // owner, not as type.
            method->call(AsType(c.get(), owner), arg);
            return;
        }
}

void InvokeAll(const std::vector<Binding>& list) {
    // A call may load a scene or destroy the list's owner: work on a copy.
    std::vector<Binding> copy = list;
    for (auto& b : copy) b.Invoke();
}

namespace {
// A whole number such as 3 fits Float as well as Int, while 3.0 fits only Float. None accepts null
// alone; for Object and Component null means no object.
bool ArgFits(ArgKind kind, const json& a) {
    switch (kind) {
        case ArgKind::None:
            return a.is_null();
        case ArgKind::Int:
            return a.is_number_integer();
        case ArgKind::Float:
            return a.is_number();
        case ArgKind::Bool:
            return a.is_boolean();
        case ArgKind::String:
            return a.is_string();
        case ArgKind::Object:
        case ArgKind::Component:
            return a.is_string() || a.is_null();
    }
    return false;
}
const char* KindName(ArgKind k) {
    switch (k) {
        case ArgKind::None:
            return "no argument";
        case ArgKind::Int:
            return "an integer";
        case ArgKind::Float:
            return "a number";
        case ArgKind::Bool:
            return "a boolean";
        case ArgKind::String:
            return "a string";
        case ArgKind::Object:
            return "an object path";
        case ArgKind::Component:
            return "an object path";
    }
    return "?";
}
}  // namespace

void Codec<Binding>::Read(const json& j, Binding& b, LoadContext& ctx) {
    if (!j.is_object()) return ctx.Error("expected a binding {target, component, call, arg}, found " + JsonKind(j));
    // An unknown key does not end the read, so several of them are each reported.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "component" && it.key() != "call" && it.key() != "arg") {
            LoadContext::Scope s(ctx, it.key());
            ctx.Error("unknown binding key '" + it.key() + "'");
        }
    if (!j.contains("target") || !j.contains("component") || !j.contains("call"))
        return ctx.Error("a binding needs target, component and call");
    {
        LoadContext::Scope s(ctx, "component");
        if (!j["component"].is_string()) return ctx.Error("expected a type name");
        b.component = j["component"].get<std::string>();
        b.type = FindType(b.component);
        if (!b.type || !b.type->isComponent) return ctx.Error("unknown component type '" + b.component + "'");
    }
    {
        LoadContext::Scope s(ctx, "call");
        if (!j["call"].is_string()) return ctx.Error("expected an operation name");
        b.call = j["call"].get<std::string>();
        b.method = b.type->FindMethod(b.call, &b.owner);
        if (!b.method) return ctx.Error(b.component + " has no operation '" + b.call + "'");
    }
    // A missing arg becomes JSON null, so it fits None, Object and Component and is an error for
    // the other kinds.
    json a = j.contains("arg") ? j["arg"] : json();
    {
        LoadContext::Scope s(ctx, "arg");
        if (!ArgFits(b.method->arg, a))
            return ctx.Error(b.component + "." + b.call + " takes " + KindName(b.method->arg) + ", found " +
                             JsonKind(a));
        switch (b.method->arg) {
            case ArgKind::None:
                break;
            case ArgKind::Int:
                b.arg = a.get<int>();
                break;
            case ArgKind::Float:
                b.arg = a.get<float>();
                break;
            case ArgKind::Bool:
                b.arg = a.get<bool>();
                break;
            case ArgKind::String:
                b.arg = a.get<std::string>();
                break;
            case ArgKind::Object:
            case ArgKind::Component: {
                // Set before the path is looked at, so a null argument still holds an empty
                // reference and Write emits an arg key for it.
                b.arg = Ref<GameObject>();
                if (a.is_string()) {
                    // Resolved with the target below; the Arg holds the object.
                    std::string ptr = ctx.Where();
                    std::string path = a.get<std::string>();
                    LoadContext* c = &ctx;
                    // self and scope are copied now because the callback runs later, when ctx may
                    // hold other values.
                    GameObject* self = ctx.self;
                    GameObject* scope = ctx.scope;
                    Binding* bp = &b;
                    ctx.deferred.push_back([c, ptr, path, self, scope, bp] {
                        std::string err;
                        GameObject* g = c->resolve ? c->resolve(path, self, scope, err) : nullptr;
                        if (!g) return c->ErrorAt(ptr, err.empty() ? "path '" + path + "' names nothing" : err);
                        bp->arg = Ref<GameObject>(g);
                    });
                }
                break;
            }
        }
    }
    LoadContext::Scope s(ctx, "target");
    Codec<Ref<GameObject>>::Read(j["target"], b.target, ctx);
    // Check the component is on the target once it is resolved.
    std::string ptr = ctx.Where();
    LoadContext* c = &ctx;
    Binding* bp = &b;
    // Queued after the resolver that Codec<Ref<GameObject>> has just pushed for the target, so the
    // check relies on the callbacks running in the order they were added.
    ctx.deferred.push_back([c, ptr, bp] {
        GameObject* g = bp->target.get();
        if (!g) return;  // already reported
        for (auto& comp : g->components())
            if (comp->type() && comp->type()->IsA(bp->type)) return;
        c->ErrorAt(ptr, "'" + PathOf(g) + "' has no " + bp->component + " component");
    });
}

json Codec<Binding>::Write(const Binding& b) {
    json o = {{"target", Codec<Ref<GameObject>>::Write(b.target)}, {"component", b.component}, {"call", b.call}};
    std::visit(
        [&](auto& v) {
            using V = std::decay_t<decltype(v)>;
            // An operation without an argument gets no arg key, which Read treats the same as
            // null.
            if constexpr (std::is_same_v<V, std::monostate>) {
            } else if constexpr (std::is_same_v<V, Ref<GameObject>>) {
                o["arg"] = Codec<Ref<GameObject>>::Write(v);
            } else {
                o["arg"] = v;
            }
        },
        b.arg);
    return o;
}
}  // namespace rr
