/*
 * Turns an "at" record into a position and rotation in two stages. PlaceOnTrack first checks the
 * record and collects its errors, then queues a closure that finds the spline, checks the distance
 * against its length and moves the object. A record with an error in the first stage queues
 * nothing.
 */
#include "platform/splines/track_placement.h"

#include <sstream>

#include "engine/core/game_object.h"
#include "engine/reflect/codec.h"
#include "platform/splines/spline_computer.h"

namespace rr {
namespace {
// Stream formatting drops trailing zeros, so messages say 12.5 and not 12.500000.
std::string Number(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}
}  // namespace

void PlaceOnTrack(const json& at, GameObject* go, LoadContext& ctx) {
    if (!at.is_object())
        return ctx.Error("expected an object {\"spline\": PATH, \"distance\": METRES, \"offset\": [x, y, z]}, found " +
                         JsonKind(at));
    // Errors clear this flag instead of returning, so one load reports every problem found in the
    // record.
    bool ok = true;
    for (auto it = at.begin(); it != at.end(); ++it)
        if (it.key() != "spline" && it.key() != "distance" && it.key() != "offset") {
            LoadContext::Scope s(ctx, it.key());
            ctx.Error("unknown key '" + it.key() + "' (expected spline, distance, offset)");
            ok = false;
        }

    std::string path, splinePtr;
    if (!at.contains("spline")) {
        ctx.Error("missing 'spline' (a path to an object with a SplineComputer)");
        ok = false;
    } else {
        LoadContext::Scope s(ctx, "spline");
        // Kept for the deferred work, which runs after this scope has closed and still has to name
        // the value at fault.
        splinePtr = ctx.Where();
        if (at["spline"].is_string())
            path = at["spline"].get<std::string>();
        else {
            ctx.Error("expected an object path, found " + JsonKind(at["spline"]));
            ok = false;
        }
    }

    float distance = 0;
    std::string distancePtr;
    if (!at.contains("distance")) {
        ctx.Error("missing 'distance' (metres along the spline)");
        ok = false;
    } else {
        LoadContext::Scope s(ctx, "distance");
        distancePtr = ctx.Where();
        // A failed read is noticed by the error list having grown.
        size_t before = ctx.errors.size();
        ReadValue(at["distance"], distance, ctx);
        ok = ok && ctx.errors.size() == before;
    }

    Vec3 offset{0, 0, 0};
    if (at.contains("offset")) {
        LoadContext::Scope s(ctx, "offset");
        size_t before = ctx.errors.size();
        ReadValue(at["offset"], offset, ctx);
        ok = ok && ctx.errors.size() == before;
    }
    if (!ok) return;

    // The context outlives its deferred work; the scope ("/" inside a prefab) is the one in force now.
    LoadContext* c = &ctx;
    GameObject* scope = ctx.scope;
    // Everything but the context is captured by value, as the locals are gone when this runs; the
    // object itself must still exist then.
    ctx.deferred.push_back([c, go, scope, path, splinePtr, distance, distancePtr, offset] {
        std::string err;
        GameObject* target = c->resolve ? c->resolve(path, go, scope, err) : nullptr;
        if (!target) return c->ErrorAt(splinePtr, err.empty() ? "path '" + path + "' names nothing" : err);
        SplineComputer* spline = target->GetComponent<SplineComputer>();
        if (!spline) return c->ErrorAt(splinePtr, "'" + path + "' has no SplineComputer component");
        float length = spline->length();
        // Both ends are allowed, and the negated form refuses NaN too.
        if (!(distance >= 0 && distance <= length))
            return c->ErrorAt(distancePtr, "distance " + Number(distance) + " is outside the length of '" + path +
                                               "' (0 to " + Number(length) + ")");
        SplineSample s = spline->Evaluate(distance);
        // The offset is turned into the track's frame first, so (0, 1, 0) lifts the object along
        // the track's up even on a slope.
        go->transform()->SetPositionAndRotation(s.position + s.rotation * offset, s.rotation);
    });
}
}  // namespace rr
