/*
 * Loads a theme's JSON into a Theme and reports what is wrong with it. LoadTheme opens and parses
 * the file, reports unknown keys, then passes the values through Take or Prefabs, which record a
 * message and carry on, so one run can report several mistakes. The messages collect in a
 * LoadContext, whose scopes mark the key being checked, and go to the caller at the end. A file
 * that can't be opened or parsed ends the load at once.
 */
#include "game/plan/theme.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/scene/scene_loader.h"

namespace plan {
namespace {
using rr::json;
using rr::JsonKind;
using rr::LoadContext;

bool IsNumbers(const json& j, size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (auto& v : j)
        if (!v.is_number()) return false;
    return true;
}

// Searching backwards from position 0 can match only at the start, which makes this a prefix test:
// "mat:sky" passes, "sky" does not.
bool IsAsset(const json& j, const char* kind) { return j.is_string() && j.get<std::string>().rfind(kind, 0) == 0; }

// Checks one value; returns it, or null after a message.
json Take(const json& j, const char* key, bool required, bool (*good)(const json&), const char* expected,
          LoadContext& ctx) {
    // An absent optional key gives null with no message, while a key written as null goes on to
    // the check and is reported.
    if (!j.contains(key)) {
        if (required) ctx.Error(std::string("missing \"") + key + "\" (" + expected + ")");
        return json();
    }
    LoadContext::Scope s(ctx, key);
    if (good(j[key])) return j[key];
    ctx.Error(std::string("expected ") + expected + ", found " + JsonKind(j[key]));
    return json();
}

void Prefabs(const json& j, const char* key, std::vector<std::string>& out, LoadContext& ctx) {
    // A theme may leave a list out; `out` then stays empty and ScatterScenery places none of that
    // kind.
    if (!j.contains(key)) return;
    LoadContext::Scope s(ctx, key);
    if (!j[key].is_array()) return ctx.Error("expected a list of prefab names, found " + JsonKind(j[key]));
    for (size_t i = 0; i < j[key].size(); ++i) {
        LoadContext::Scope si(ctx, i);
        const json& n = j[key][i];
        if (!n.is_string()) {
            ctx.Error("expected a prefab name, found " + JsonKind(n));
            continue;
        }
        // Looking for the file now ties a misspelt name to its place in the theme. A bad entry is
        // skipped and the rest are still checked.
        std::string file = rr::AssetDir() + "/prefabs/" + n.get<std::string>() + ".json";
        if (!std::filesystem::exists(file)) {
            ctx.Error("no prefab '" + n.get<std::string>() + "' (" + file + ")");
            continue;
        }
        out.push_back(n.get<std::string>());
    }
}
}  // namespace

bool LoadTheme(const std::string& name, const std::string& usedAt, Theme& out, std::vector<std::string>& errors) {
    // Clears whatever an earlier load left. On failure `out` may be partly filled, so use it only
    // when the result is true.
    out = Theme{};
    out.name = name;
    out.file = rr::AssetDir() + "/themes/" + name + ".json";
    std::ifstream in(out.file);
    if (!in) {
        errors.push_back(usedAt + ": no theme '" + name + "' (" + out.file + ")");
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // With exceptions turned off, bad JSON comes back as a discarded value, tested below.
    json j = json::parse(ss.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        errors.push_back(out.file + ": not a theme (a JSON object)");
        return false;
    }
    LoadContext ctx;
    ctx.file = out.file;
    for (auto it = j.begin(); it != j.end(); ++it) {
        static const char* const kKeys[] = {"ground",       "trees", "groves",   "hills",      "light",
                                            "ambientLight", "fog",   "fogColor", "fogDensity", "skybox"};
        bool known = false;
        for (const char* k : kKeys) known = known || it.key() == k;
        if (known) continue;
        LoadContext::Scope s(ctx, it.key());
        ctx.Error("unknown key '" + it.key() +
                  "' (expected ground, trees, groves, hills, light, ambientLight, fog, fogColor, fogDensity, skybox)");
    }
    auto material = [](const json& v) { return IsAsset(v, "mat:"); };
    auto colour = [](const json& v) { return v.is_string() && !v.get<std::string>().empty(); };
    json ground = Take(j, "ground", true, material, "a material \"mat:NAME\"", ctx);
    // Take gives null after a failed check, and reading a string from null would throw.
    if (ground.is_string()) out.ground = ground.get<std::string>();
    json sky = Take(j, "skybox", true, material, "a material \"mat:NAME\"", ctx);
    if (sky.is_string()) out.skybox = sky.get<std::string>();
    Prefabs(j, "trees", out.trees, ctx);
    Prefabs(j, "groves", out.groves, ctx);
    Prefabs(j, "hills", out.hills, ctx);
    // The light object is required, though each of its three values may be left out.
    if (!j.contains("light")) {
        ctx.Error("missing \"light\" ({\"intensity\", \"color\", \"rotation\"})");
    } else {
        LoadContext::Scope s(ctx, "light");
        const json& l = j["light"];
        if (!l.is_object()) {
            ctx.Error("expected {\"intensity\", \"color\", \"rotation\"}, found " + JsonKind(l));
        } else {
            for (auto it = l.begin(); it != l.end(); ++it)
                if (it.key() != "intensity" && it.key() != "color" && it.key() != "rotation") {
                    LoadContext::Scope sk(ctx, it.key());
                    ctx.Error("unknown key '" + it.key() + "' (expected intensity, color, rotation)");
                }
            out.lightIntensity = Take(
                l, "intensity", false, [](const json& v) { return v.is_number() && v.get<double>() >= 0; },
                "a number 0 or more", ctx);
            out.lightColor = Take(l, "color", false, colour, "a colour \"#rrggbb\"", ctx);
            out.lightRotation = Take(
                l, "rotation", false, [](const json& v) { return IsNumbers(v, 3); }, "Euler angles [x, y, z]", ctx);
        }
    }
    out.ambientLight = Take(
        j, "ambientLight", false, [](const json& v) { return IsNumbers(v, 3); }, "a colour [r, g, b]", ctx);
    out.fog = Take(
        j, "fog", false, [](const json& v) { return v.is_boolean(); }, "true or false", ctx);
    out.fogColor = Take(j, "fogColor", false, colour, "a colour \"#rrggbb\"", ctx);
    out.fogDensity = Take(
        j, "fogDensity", false, [](const json& v) { return v.is_number() && v.get<double>() >= 0; },
        "a number 0 or more", ctx);
    for (auto& e : ctx.errors) errors.push_back(e);
    // Judges by this theme's own messages, so errors the caller already held do not make it fail.
    return ctx.errors.empty();
}
}  // namespace plan
