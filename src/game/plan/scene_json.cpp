/*
 * Turns numbers and vectors into tidy JSON and strips component fields that match their defaults.
 * DropDefaults walks a JSON tree in place, looks up each component type's defaults through
 * rr::FindType and compares with SameValue, so a float's rounding error does not keep a field
 * alive.
 */
#include "game/plan/scene_json.h"

#include <cmath>

#include "engine/reflect/type_info.h"

namespace plan {
using rr::json;

json Num(float v) {
    const double r = std::round(static_cast<double>(v) * 100) / 100;
    // The bound keeps the cast within long long; NaN, infinity and larger values stay doubles.
    if (r == std::floor(r) && std::fabs(r) < 1e9) return json(static_cast<long long>(r));
    return json(r);
}

json Vec(const Vec3& v) { return json::array({Num(v.x), Num(v.y), Num(v.z)}); }

bool SameValue(const json& a, const json& b) {
    if (a.is_number() && b.is_number()) {
        const double x = a.get<double>(), y = b.get<double>();
        // Below 1 the tolerance is a flat 1e-6, so 0.1f widened to 0.100000001 still equals 0.1.
        return std::fabs(x - y) <= 1e-6 * std::max(1.0, std::fabs(x));
    }
    if (a.type() != b.type()) return false;
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!SameValue(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        // Equal sizes make a one-way check of the keys enough.
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()) || !SameValue(it.value(), b[it.key()])) return false;
        return true;
    }
    return a == b;
}

void DropDefaults(json& j) {
    if (j.is_array()) {
        for (auto& e : j) DropDefaults(e);
        return;
    }
    if (!j.is_object()) return;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "components" && it.value().is_array()) {
            for (json& c : it.value()) {
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
                const rr::TypeInfo* t = rr::FindType(c["type"].get<std::string>());
                // An unregistered type has no known defaults, so its record stays whole.
                if (!t) continue;
                for (auto f = c.begin(); f != c.end();) {
                    const json* d = f.key() == "type" ? nullptr : t->DefaultOf(f.key());
                    if (d && SameValue(f.value(), *d))
                        f = c.erase(f);
                    else
                        ++f;
                }
            }
        } else if (it.key() != "fields") {
            DropDefaults(it.value());
        }
    }
}
}  // namespace plan
