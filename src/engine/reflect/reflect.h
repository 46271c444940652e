#pragma once
// Registration of reflected classes. Each class registers itself once, in its own source file:
//
//   RR_REFLECT(ParkingFiller) {
//       Type<ParkingFiller>("ParkingFiller")
//           .base<Behaviour>()
//           .field("waitTime", &ParkingFiller::waitTime)
//           .state("coolingDown", &ParkingFiller::coolingDown)
//           .validate([](const ParkingFiller& c, Validation& v) { v.Require(c.parking, "parking"); });
//   }
//
// Scene data, dumps, --set, bindings and Invoke all go through these entries; there is no
// per-type load code anywhere. A field's default is what a default-made instance holds
// (TypeInfo::Defaults); a state field is written to dumps but refused in files; a class check
// runs on every load once fields and references are set, before any hook.
#include <functional>
#include <string>
#include <type_traits>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/reflect/codec.h"
#include "engine/reflect/static_state.h"
#include "engine/reflect/type_info.h"

namespace rr {
namespace detail {
template <class A>
constexpr ArgKind KindOf() {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, int>)
        return ArgKind::Int;
    else if constexpr (std::is_floating_point_v<D>)
        return ArgKind::Float;
    else if constexpr (std::is_same_v<D, bool>)
        return ArgKind::Bool;
    else if constexpr (std::is_same_v<D, std::string>)
        return ArgKind::String;
    else if constexpr (std::is_same_v<D, GameObject*>)
        return ArgKind::Object;
    else if constexpr (std::is_pointer_v<D> && std::is_base_of_v<Component, std::remove_pointer_t<D>>)
        return ArgKind::Component;
    else
        static_assert(sizeof(A) == 0,
                      "operation argument must be int, float, bool, string, GameObject* or a component pointer");
}

template <class A>
std::decay_t<A> ArgAs(const Arg& a) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, int>)
        return std::get<int>(a);
    else if constexpr (std::is_floating_point_v<D>) {
        if (auto* i = std::get_if<int>(&a)) return static_cast<D>(*i);
        return static_cast<D>(std::get<float>(a));
    } else if constexpr (std::is_same_v<D, bool>)
        return std::get<bool>(a);
    else if constexpr (std::is_same_v<D, std::string>)
        return std::get<std::string>(a);
    else if constexpr (std::is_same_v<D, GameObject*>)
        return std::get<Ref<GameObject>>(a).get();
    else {
        GameObject* g = std::get<Ref<GameObject>>(a).get();
        return g ? g->GetComponent<std::remove_pointer_t<D>>() : nullptr;
    }
}
}  // namespace detail

/// Builder of one reflected class (component or record).
template <class T>
class Type {
public:
    explicit Type(const char* name) : info_(TypeEntry(typeid(T), name)) {
        if constexpr (std::is_base_of_v<Component, T>) {
            info_.isComponent = true;
            info_.fromComponent = [](Component* c) -> void* { return static_cast<T*>(c); };
            if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T> &&
                          !std::is_same_v<T, Component> && !std::is_same_v<T, Behaviour> &&
                          !std::is_same_v<T, Transform>) {
                info_.create = [](GameObject* go) -> Component* { return go->template AddComponent<T>(); };
            }
        }
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            const TypeInfo* self = &info_;
            // Made on first use, when every chain has run: a prototype that lives only here.
            info_.makeDefaults = [self]() -> json {
                if constexpr (std::is_base_of_v<Component, T>) {
                    T proto;
                    return WriteFields(&proto, self);
                } else {
                    T proto{};
                    json out = json::object();
                    for (auto& f : self->fields) out[f.name] = f.write(&proto);
                    return out;
                }
            };
        }
    }

    /// Fields and operations of B are inherited.
    template <class B>
    Type& base() {
        static_assert(std::is_base_of_v<B, T>, "base must be a base class");
        info_.base = &TypeEntry(typeid(B), "");
        return *this;
    }

    /// A field read from scene data and written to dumps.
    template <class F, class C>
    Type& field(const char* name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>, "field of another class");
        FieldInfo f;
        f.name = name;
        f.read = [member](void* obj, const json& j, LoadContext& ctx) {
            ReadValue(j, static_cast<T*>(obj)->*member, ctx);
        };
        f.write = [member](const void* obj) { return WriteValue(static_cast<const T*>(obj)->*member); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    /// Run-time state: written to dumps like a field, but a file that sets it is refused.
    template <class F, class C>
    Type& state(const char* name, F C::*member) {
        field(name, member);
        info_.fields.back().state = true;
        return *this;
    }

    /// A class check, run on every load once fields and references are set: `check(const T&,
    /// rr::Validation&)` reports what is wrong through the Validation. Checks of base classes run first.
    template <class Fn>
    Type& validate(Fn check) {
        static_assert(std::is_invocable_v<Fn, const T&, Validation&>, "a check takes (const T&, rr::Validation&)");
        info_.validators.push_back(
            [check](const void* obj, Validation& v) { std::invoke(check, *static_cast<const T*>(obj), v); });
        return *this;
    }

    /// A field behind a getter and setter (such as `enabled`).
    template <class F>
    Type& property(const char* name, F (T::*get)() const, void (T::*set)(F)) {
        FieldInfo f;
        f.name = name;
        f.read = [set](void* obj, const json& j, LoadContext& ctx) {
            std::decay_t<F> v{};
            size_t before = ctx.errors.size();
            ReadValue(j, v, ctx);
            if (ctx.errors.size() == before) (static_cast<T*>(obj)->*set)(v);
        };
        f.write = [get](const void* obj) { return WriteValue((static_cast<const T*>(obj)->*get)()); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    /// A public operation without argument.
    template <class R, class C>
    Type& method(const char* name, R (C::*m)()) {
        MethodInfo mi;
        mi.name = name;
        mi.call = [m](void* obj, const Arg&) { (static_cast<T*>(obj)->*m)(); };
        info_.methods.push_back(std::move(mi));
        return *this;
    }

    /// A public operation with one constant argument.
    template <class R, class C, class A>
    Type& method(const char* name, R (C::*m)(A)) {
        MethodInfo mi;
        mi.name = name;
        mi.arg = detail::KindOf<A>();
        if constexpr (detail::KindOf<A>() == ArgKind::Component) {
            const TypeInfo* at = FindTypeOf(typeid(std::remove_pointer_t<std::decay_t<A>>));
            mi.argType = at ? at->name : "";
        }
        mi.call = [m](void* obj, const Arg& a) { (static_cast<T*>(obj)->*m)(detail::ArgAs<A>(a)); };
        info_.methods.push_back(std::move(mi));
        return *this;
    }

    /// A static (carried global): set with --set, listed in dumps.
    template <class F>
    Type& staticField(const char* name, F* ptr) {
        StaticInfo s;
        s.name = info_.name + "." + name;
        s.set = [ptr](const json& j, std::string& err) {
            LoadContext ctx;
            ctx.file = "--set";
            std::decay_t<F> v = *ptr;
            ReadValue(j, v, ctx);
            if (!ctx.errors.empty()) {
                err = ctx.errors.front();
                return false;
            }
            *ptr = v;
            return true;
        };
        s.get = [ptr]() { return WriteValue(*ptr); };
        s.keep = KeepStatic(ptr);
        AddStatic(std::move(s));
        return *this;
    }

    /// A static that is only listed in dumps (such as an `instance` reference).
    template <class F>
    Type& staticReadOnly(const char* name, F* ptr) {
        StaticInfo s;
        s.name = info_.name + "." + name;
        s.get = [ptr]() { return WriteValue(*ptr); };
        s.keep = KeepStatic(ptr);
        AddStatic(std::move(s));
        return *this;
    }

    /// A routine that can be started by name.
    template <class C>
    Type& routine(const char* name, Routine (C::*m)()) {
        RoutineInfo r;
        r.name = name;
        r.make = [m](void* obj) { return (static_cast<T*>(obj)->*m)(); };
        info_.routines.push_back(std::move(r));
        return *this;
    }

private:
    TypeInfo& info_;
};

/// Names of an enumeration's values, for scene data and dumps.
template <class E>
void Enum(const char* name, std::vector<std::pair<std::string, int>> values) {
    AddEnum(typeid(E), EnumInfo{name, std::move(values)});
}

/// Calls fn at program start (used by RR_REFLECT).
struct Registrar {
    explicit Registrar(void (*fn)()) { fn(); }
};
}  // namespace rr

#define RR_REFLECT_CAT2(a, b) a##b
#define RR_REFLECT_CAT(a, b) RR_REFLECT_CAT2(a, b)
/// Registers a class once, in its own source file; the body is a Type<...> chain.
#define RR_REFLECT(Class)                                                                             \
    static void RR_REFLECT_CAT(rr_reflect_, Class)();                                                 \
    static ::rr::Registrar RR_REFLECT_CAT(rr_registrar_, Class)(&RR_REFLECT_CAT(rr_reflect_, Class)); \
    static void RR_REFLECT_CAT(rr_reflect_, Class)()
