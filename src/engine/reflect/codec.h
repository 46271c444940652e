#pragma once
// Reading and writing field values as JSON, one Codec per value type. Records (plain structs with
// registered fields), enumerations, references and assets are handled generically.
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/reflect/load_context.h"
#include "engine/reflect/type_info.h"

/// Base of shared assets named in scene data (materials, textures, meshes, sprites, clips).
class Asset {
public:
    virtual ~Asset() = default;
    std::string name;  ///< the name scene data uses after the prefix
};

namespace rr {
/// Per asset type: its prefix in scene data ("mat") and how a name becomes the shared asset.
/// Asset types specialise this next to their own declaration.
template <class A>
struct AssetTraits;

template <class T, class = void>
struct Codec;

/// Class types with a codec of their own (never read as records).
template <class T>
struct HasOwnCodec : std::false_type {};
template <class T>
struct HasOwnCodec<std::vector<T>> : std::true_type {};
template <class T>
struct HasOwnCodec<Ref<T>> : std::true_type {};
template <class T>
struct HasOwnCodec<std::shared_ptr<T>> : std::true_type {};
template <>
struct HasOwnCodec<std::string> : std::true_type {};
template <>
struct HasOwnCodec<Vec2> : std::true_type {};
template <>
struct HasOwnCodec<Vec3> : std::true_type {};
template <>
struct HasOwnCodec<Vec4> : std::true_type {};
template <>
struct HasOwnCodec<Quat> : std::true_type {};
template <>
struct HasOwnCodec<Color> : std::true_type {};

/// The message for a file that sets run-time state.
inline std::string StateFieldMessage(const std::string& type, const std::string& field) {
    return type + "." + field + " is run-time state, set by the game while it runs; a file may not set it";
}

/// Reads any value through its codec.
template <class T>
void ReadValue(const json& j, T& v, LoadContext& ctx) {
    Codec<T>::Read(j, v, ctx);
}
/// Writes any value through its codec.
template <class T>
json WriteValue(const T& v) {
    return Codec<T>::Write(v);
}

template <>
struct Codec<bool> {
    static void Read(const json& j, bool& v, LoadContext& ctx) {
        if (!j.is_boolean()) return ctx.Error("expected a boolean, found " + JsonKind(j));
        v = j.get<bool>();
    }
    static json Write(bool v) { return v; }
};

template <>
struct Codec<int> {
    static void Read(const json& j, int& v, LoadContext& ctx) {
        if (!j.is_number_integer()) return ctx.Error("expected an integer, found " + JsonKind(j));
        long long x = j.get<long long>();
        if (x < INT_MIN || x > INT_MAX) return ctx.Error("integer out of range");
        v = static_cast<int>(x);
    }
    static json Write(int v) { return v; }
};

template <class F>
struct Codec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static void Read(const json& j, F& v, LoadContext& ctx) {
        if (!j.is_number()) return ctx.Error("expected a number, found " + JsonKind(j));
        v = j.get<F>();
    }
    static json Write(F v) {
        if (!std::isfinite(v)) return nullptr;
        // Round through float text so dumps stay short and stable.
        return static_cast<double>(v);
    }
};

template <>
struct Codec<std::string> {
    static void Read(const json& j, std::string& v, LoadContext& ctx) {
        if (!j.is_string()) return ctx.Error("expected a string, found " + JsonKind(j));
        v = j.get<std::string>();
    }
    static json Write(const std::string& v) { return v; }
};

namespace detail {
inline bool ReadFloats(const json& j, float* out, size_t n, LoadContext& ctx) {
    if (!j.is_array() || j.size() != n) {
        ctx.Error("expected an array of " + std::to_string(n) + " numbers, found " + JsonKind(j));
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) {
            LoadContext::Scope s(ctx, i);
            ctx.Error("expected a number, found " + JsonKind(j[i]));
            return false;
        }
        out[i] = j[i].get<float>();
    }
    return true;
}
}  // namespace detail

template <>
struct Codec<Vec2> {
    static void Read(const json& j, Vec2& v, LoadContext& ctx) { detail::ReadFloats(j, &v.x, 2, ctx); }
    static json Write(const Vec2& v) { return json::array({v.x, v.y}); }
};
template <>
struct Codec<Vec3> {
    static void Read(const json& j, Vec3& v, LoadContext& ctx) { detail::ReadFloats(j, &v.x, 3, ctx); }
    static json Write(const Vec3& v) { return json::array({v.x, v.y, v.z}); }
};
template <>
struct Codec<Vec4> {
    static void Read(const json& j, Vec4& v, LoadContext& ctx) { detail::ReadFloats(j, &v.x, 4, ctx); }
    static json Write(const Vec4& v) { return json::array({v.x, v.y, v.z, v.w}); }
};
/// Rotations are written as Euler angles in degrees.
template <>
struct Codec<Quat> {
    static void Read(const json& j, Quat& v, LoadContext& ctx) {
        Vec3 e;
        if (detail::ReadFloats(j, &e.x, 3, ctx)) v = EulerToQuat(e);
    }
    static json Write(const Quat& v) { return Codec<Vec3>::Write(QuatToEuler(v)); }
};
/// Colours: [r, g, b] or [r, g, b, a] in 0–1, or "#rrggbb" / "#rrggbbaa".
template <>
struct Codec<Color> {
    static void Read(const json& j, Color& v, LoadContext& ctx);
    static json Write(const Color& v) { return json::array({v.r, v.g, v.b, v.a}); }
};

/// Enumerations: a registered value name or its integer.
template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(const json& j, E& v, LoadContext& ctx) {
        const EnumInfo* info = FindEnumOf(typeid(E));
        if (j.is_number_integer()) {
            v = static_cast<E>(j.get<int>());
            return;
        }
        if (j.is_string() && info)
            for (auto& [n, x] : info->values)
                if (n == j.get<std::string>()) {
                    v = static_cast<E>(x);
                    return;
                }
        ctx.Error("expected a value of " + (info ? info->name : std::string("an enumeration")) + ", found " +
                  (j.is_string() ? "'" + j.get<std::string>() + "'" : JsonKind(j)));
    }
    static json Write(E v) {
        if (const EnumInfo* info = FindEnumOf(typeid(E)))
            for (auto& [n, x] : info->values)
                if (x == static_cast<int>(v)) return n;
        return static_cast<int>(v);
    }
};

/// Lists.
template <class T>
struct Codec<std::vector<T>> {
    static void Read(const json& j, std::vector<T>& v, LoadContext& ctx) {
        if (!j.is_array()) return ctx.Error("expected an array, found " + JsonKind(j));
        // Size first: deferred references point into the elements, which must not move.
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            LoadContext::Scope s(ctx, i);
            Codec<T>::Read(j[i], v[i], ctx);
        }
    }
    static json Write(const std::vector<T>& v) {
        json a = json::array();
        for (auto& x : v) a.push_back(Codec<T>::Write(x));
        return a;
    }
};

/// References: a path to an object; a component reference takes the first component of its
/// type on that object. Resolved once the whole tree exists.
template <class T>
struct Codec<Ref<T>> {
    static void Read(const json& j, Ref<T>& v, LoadContext& ctx) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_string()) return ctx.Error("expected an object path, found " + JsonKind(j));
        std::string path = j.get<std::string>();
        std::string ptr = ctx.Where();
        GameObject* self = ctx.self;
        GameObject* scope = ctx.scope;
        LoadContext* c = &ctx;
        Ref<T>* field = &v;
        ctx.deferred.push_back([c, field, path, ptr, self, scope] {
            std::string err;
            GameObject* g = c->resolve ? c->resolve(path, self, scope, err) : nullptr;
            if (!g) return c->ErrorAt(ptr, err.empty() ? "path '" + path + "' names nothing" : err);
            if constexpr (std::is_same_v<T, GameObject>) {
                *field = g;
            } else {
                T* comp = g->GetComponent<T>();
                if (!comp) {
                    const TypeInfo* t = FindTypeOf(typeid(T));
                    return c->ErrorAt(ptr,
                                      "'" + path + "' has no " + (t ? t->name : std::string("such")) + " component");
                }
                *field = comp;
            }
        });
    }
    static json Write(const Ref<T>& v) {
        T* p = v.get();
        if (!p) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>)
            return PathOf(p);
        else
            return PathOf(p->gameObject());
    }
};

/// Shared assets: "prefix:name".
template <class A>
struct Codec<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
    static void Read(const json& j, std::shared_ptr<A>& v, LoadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        const std::string prefix = std::string(AssetTraits<A>::kPrefix) + ":";
        if (!j.is_string() || j.get<std::string>().rfind(prefix, 0) != 0)
            return ctx.Error("expected an asset name '" + prefix + "…', found " +
                             (j.is_string() ? "'" + j.get<std::string>() + "'" : JsonKind(j)));
        std::string name = j.get<std::string>().substr(prefix.size());
        std::string err;
        v = AssetTraits<A>::Find(name, err);
        if (!v) ctx.Error(err.empty() ? "no asset '" + prefix + name + "'" : err);
    }
    static json Write(const std::shared_ptr<A>& v) {
        if (!v) return nullptr;
        return std::string(AssetTraits<A>::kPrefix) + ":" + v->name;
    }
};

/// Records: plain structs whose fields are registered with Type<T>; read from a JSON object.
template <class T>
struct Codec<T, std::enable_if_t<std::is_class_v<T> && std::is_default_constructible_v<T> &&
                                 !std::is_base_of_v<Object, T> && !HasOwnCodec<T>::value>> {
    static void Read(const json& j, T& v, LoadContext& ctx) {
        const TypeInfo* t = FindTypeOf(typeid(T));
        RR_ASSERT(t, "record type used in a field is not registered");
        if (!j.is_object()) return ctx.Error("expected an object (" + t->name + "), found " + JsonKind(j));
        for (auto it = j.begin(); it != j.end(); ++it) {
            LoadContext::Scope s(ctx, it.key());
            const FieldInfo* f = t->FindField(it.key());
            if (!f) {
                ctx.Error(t->name + " has no field '" + it.key() + "'");
                continue;
            }
            if (f->state) {
                ctx.Error(StateFieldMessage(t->name, f->name));
                continue;
            }
            ReadField(*t, *f, &v, it.value(), ctx);
        }
    }
    static json Write(const T& v) {
        const TypeInfo* t = FindTypeOf(typeid(T));
        json o = json::object();
        if (t)
            for (auto& f : t->fields) o[f.name] = f.write(&v);
        return o;
    }
};
}  // namespace rr
