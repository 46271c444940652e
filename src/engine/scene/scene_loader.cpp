/*
 * Builds game objects from scene and prefab JSON, collecting error messages as it goes, and keeps
 * the result only when there are none. LoadSceneJson, Instantiate and CheckAllScenes each drive a
 * Builder between the world's BeginBuild and EndBuild: the tree is created, deferred work is run,
 * then component checks and, for whole scenes, scene checks. A failed read destroys what it made
 * and passes its messages to the caller. The asset folder, prefab cache, placement hook, source
 * hook and scene checks are shared by the whole program, so they need to be set before the loads
 * that depend on them.
 */
#include "engine/scene/scene_loader.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/path_resolver.h"
#include "engine/scene/scene_manager.h"
#include "engine/world/world.h"

namespace rr {
namespace {
std::string g_assetDir;
PlacementHook g_placement;
// Set while the program's layers start up, so it lives in a function: it exists before any caller.
SceneSourceHook& SourceHook() {
    static SceneSourceHook hook;
    return hook;
}
// LoadPrefab hands out pointers into this map, and nested prefabs are added while such pointers
// are in use. A std::map keeps its elements in place on insertion, which this relies on. Clearing
// it during a build would leave those pointers dangling.
std::map<std::string, json> g_prefabCache;
std::vector<std::pair<std::string, SceneCheckFn>> g_sceneChecks;
constexpr int kMaxPrefabDepth = 16;

const std::vector<std::string> kObjectKeys = {"name", "tag", "layer",      "active",  "transform",
                                              "rect", "at",  "components", "children"};
const std::vector<std::string> kPrefabKeys = {"prefab", "name", "tag",    "layer",    "active",     "transform",
                                              "rect",   "at",   "fields", "override", "components", "children"};

bool Known(const std::vector<std::string>& keys, const std::string& k) {
    for (auto& x : keys)
        if (x == k) return true;
    return false;
}

/// Builds object trees from JSON into the world (inside a World build, so no hook runs).
class Builder {
public:
    explicit Builder(const std::string& file) {
        ctx.file = file;
        ctx.resolve = [this](const std::string& path, GameObject* self, GameObject* scope, std::string& err) {
            return ResolvePath(path, self, scope, err);
        };
    }

    LoadContext ctx;
    std::vector<GameObject*> sceneRoots;  // roots built by this read, in order
    size_t ownPrefabUses = 0;             // prefab uses around the file being read (1: a prefab on its own)

    /// Where each object and component this read made was written.
    std::unordered_map<const void*, std::string> Origins() const {
        // Objects and components have distinct addresses, so one map keyed by plain pointers can
        // hold both.
        std::unordered_map<const void*, std::string> out = objectOrigins_;
        for (auto& [c, origin] : made_) out.emplace(c, origin);
        return out;
    }

    /// Runs the class checks of every component this read made, in the order they were made.
    /// `wholeScene` is false when a prefab is read on its own, without a scene around it.
    void Validate(bool wholeScene) {
        // Origins were stored while reading, because the context no longer points at the component
        // by the time its check runs.
        for (auto& [c, origin] : made_) {
            const TypeInfo* t = c->type();
            if (!t || !t->HasValidators()) continue;
            Validation v(origin, t->name, ctx.errors, wholeScene);
            t->Validate(c, v);
        }
    }

    // Creates one object with everything below it. Most mistakes are recorded and the build goes
    // on, so one read can report many errors; whoever started the build discards the tree
    // afterwards. Null comes back when no object could be made.
    GameObject* BuildObject(const json& j, Transform* parent, int depth) {
        if (!j.is_object()) {
            ctx.Error("expected an object, found " + JsonKind(j));
            return nullptr;
        }
        if (j.contains("prefab")) return BuildPrefabUse(j, parent, depth);
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!Known(kObjectKeys, it.key())) {
                // The scope adds the key to the position given in messages, and takes it off again
                // when it ends.
                LoadContext::Scope s(ctx, it.key());
                ctx.Error("unknown key '" + it.key() + "'");
            }
        std::string name = "GameObject";
        if (j.contains("name")) {
            LoadContext::Scope s(ctx, "name");
            ReadValue(j["name"], name, ctx);
            // ResolvePath splits at '/' and skips empty segments, so an object with such a name
            // could not be reached by path.
            if (name.empty() || name.find('/') != std::string::npos)
                ctx.Error("an object name may not be empty or contain '/'");
        }
        GameObject* go = World::Get().CreateObject(name, parent);
        // Recorded before any deeper scope is opened, so the origin is the object's own position
        // in the file.
        objectOrigins_.emplace(go, ctx.Origin());
        // Objects with a parent are left out, because they go with their root when a build is
        // undone.
        if (!parent) sceneRoots.push_back(go);
        ApplyCommon(j, go);
        if (j.contains("components")) {
            LoadContext::Scope s(ctx, "components");
            const json& cs = j["components"];
            if (!cs.is_array()) {
                ctx.Error("expected an array of components");
            } else {
                for (size_t i = 0; i < cs.size(); ++i) {
                    LoadContext::Scope si(ctx, i);
                    AddComponent(cs[i], go);
                }
            }
        }
        BuildChildren(j, go, depth);
        // Placement comes last, when the transform, components and children are already there.
        ApplyPlacement(j, go);
        return go;
    }

private:
    std::vector<std::pair<Component*, std::string>> made_;        // every component read, with its origin
    std::unordered_map<const void*, std::string> objectOrigins_;  // every object made, with its origin

    void BuildChildren(const json& j, GameObject* go, int depth) {
        if (!j.contains("children")) return;
        LoadContext::Scope s(ctx, "children");
        const json& ch = j["children"];
        if (!ch.is_array()) return ctx.Error("expected an array of objects");
        for (size_t i = 0; i < ch.size(); ++i) {
            LoadContext::Scope si(ctx, i);
            // The depth is passed on unchanged because it counts nested prefab uses, not levels of
            // the tree.
            BuildObject(ch[i], go->transform(), depth);
        }
    }

    void ApplyCommon(const json& j, GameObject* go) {
        // ctx.self is the object that relative paths start from. It is put back at the end because
        // the caller may be in the middle of reading another object.
        GameObject* savedSelf = ctx.self;
        ctx.self = go;
        if (j.contains("tag")) {
            LoadContext::Scope s(ctx, "tag");
            ReadValue(j["tag"], go->tag, ctx);
        }
        if (j.contains("layer")) {
            LoadContext::Scope s(ctx, "layer");
            int layer = 0;
            ReadValue(j["layer"], layer, ctx);
            if (layer < 0 || layer > 31)
                ctx.Error("layer must be 0–31");
            else
                go->layer = layer;
        }
        if (j.contains("active")) {
            LoadContext::Scope s(ctx, "active");
            bool on = true;
            ReadValue(j["active"], on, ctx);
            go->SetActive(on);
        }
        if (j.contains("transform")) {
            LoadContext::Scope s(ctx, "transform");
            ReadTransform(j["transform"], go->transform());
        }
        if (j.contains("rect")) {
            LoadContext::Scope s(ctx, "rect");
            const TypeInfo* rt = FindType("RectTransform");
            if (!rt) {
                ctx.Error("no RectTransform type is registered");
            } else {
                // An existing RectTransform is reused, so a rect given at a prefab use changes the
                // prefab's own component instead of adding a second.
                Component* c = FirstOfType(go, rt);
                if (!c) {
                    c = go->AddComponent(*rt);
                    // Added to the list so that it is validated like a component written under
                    // "components".
                    made_.emplace_back(c, ctx.Origin());
                }
                ReadFields(j["rect"], c, rt, nullptr);
            }
        }
        ctx.self = savedSelf;
    }

    void ReadTransform(const json& t, Transform* tr) {
        if (!t.is_object()) return ctx.Error("expected {position, rotation, scale}");
        for (auto it = t.begin(); it != t.end(); ++it) {
            LoadContext::Scope s(ctx, it.key());
            if (it.key() == "position")
                ReadValue(it.value(), tr->localPosition, ctx);
            else if (it.key() == "rotation")
                ReadValue(it.value(), tr->localRotation, ctx);
            else if (it.key() == "scale")
                ReadValue(it.value(), tr->localScale, ctx);
            else
                ctx.Error("unknown transform key '" + it.key() + "'");
        }
    }

    // Derived types match too, and the first match in component order wins. The object keeps
    // ownership of the returned component.
    static Component* FirstOfType(GameObject* go, const TypeInfo* t) {
        for (auto& c : go->components())
            if (c->type() && c->type()->IsA(t)) return c.get();
        return nullptr;
    }

    // Reads each entry of `fields` into the component. A bad entry is reported and the rest are
    // still read. `skipKey` names an entry that is not a field, such as "type" in a component's
    // own JSON, and may be null.
    void ReadFields(const json& fields, Component* c, const TypeInfo* t, const char* skipKey) {
        if (!fields.is_object()) return ctx.Error("expected an object of fields");
        GameObject* savedSelf = ctx.self;
        ctx.self = c->gameObject();
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            if (skipKey && it.key() == skipKey) continue;
            LoadContext::Scope s(ctx, it.key());
            const TypeInfo* owner = nullptr;
            // The field may be declared by a base type. `owner` receives that type, and AsType
            // turns the component pointer into one of that type before the value is stored.
            const FieldInfo* f = t->FindField(it.key(), &owner);
            if (!f) {
                ctx.Error(t->name + " has no field '" + it.key() + "'");
                continue;
            }
            // Fields marked as state cannot be set from data, so writing one is an error even when
            // the value fits.
            if (f->state) {
                ctx.Error(StateFieldMessage(owner->name, f->name));
                continue;
            }
            ReadField(*t, *f, AsType(c, owner), it.value(), ctx);
        }
        ctx.self = savedSelf;
    }

    void AddComponent(const json& cj, GameObject* go) {
        // The order of these tests matters: reading a missing key of a const json object is not
        // allowed, so contains comes before the lookup.
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
            return ctx.Error("a component needs a \"type\" name");
        std::string tn = cj["type"].get<std::string>();
        const TypeInfo* t = FindType(tn);
        // A type can be known and still have no create function; the message tells that case from
        // a misspelt name.
        if (!t || !t->isComponent || !t->create) {
            LoadContext::Scope s(ctx, "type");
            return ctx.Error(t ? "'" + tn + "' cannot be added as a component" : "unknown component type '" + tn + "'");
        }
        Component* c = go->AddComponent(*t);
        made_.emplace_back(c, ctx.Origin());
        ReadFields(cj, c, t, "type");
    }

    // Returns the parsed prefab, still owned by the cache, or null after reporting an error.
    // `file` is set on a cache hit too, because the caller uses it in messages. Failed reads are
    // not cached, so a later use tries the file again.
    const json* LoadPrefab(const std::string& name, std::string& file) {
        file = AssetDir() + "/prefabs/" + name + ".json";
        auto it = g_prefabCache.find(name);
        if (it != g_prefabCache.end()) return &it->second;
        std::ifstream in(file);
        if (!in) {
            ctx.Error("no prefab '" + name + "' (" + file + ")");
            return nullptr;
        }
        json j = json::parse(in, nullptr, false);
        if (j.is_discarded()) {
            ctx.Error("prefab '" + name + "' is not valid JSON (" + file + ")");
            return nullptr;
        }
        return &g_prefabCache.emplace(name, std::move(j)).first->second;
    }

    // Builds the prefab's content with the context switched to the prefab's file, switches it
    // back, then applies what the use itself adds or changes. The context fields saved here have
    // to be restored on the failure path as well, or later messages would name the wrong file.
    GameObject* BuildPrefabUse(const json& j, Transform* parent, int depth) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!Known(kPrefabKeys, it.key())) {
                LoadContext::Scope s(ctx, it.key());
                ctx.Error("unknown key '" + it.key() + "'");
            }
        // Taken before the "prefab" segment is added, so it names the object that uses the prefab.
        const std::string usedAt = ctx.Where();
        LoadContext::Scope sp(ctx, "prefab");
        if (!j["prefab"].is_string()) {
            ctx.Error("expected a prefab name");
            return nullptr;
        }
        // Content is built at depth + 1, so depths 0 to 15 are allowed and a use at depth 16 is
        // refused. This is what ends a prefab that contains itself.
        if (depth >= kMaxPrefabDepth) {
            ctx.Error("prefabs nested too deeply (a prefab that uses itself?)");
            return nullptr;
        }
        std::string file;
        const json* pj = LoadPrefab(j["prefab"].get<std::string>(), file);
        if (!pj) return nullptr;
        // The prefab's own content: its file in messages, its root as "/".
        std::string savedFile = ctx.file;
        auto savedPointer = ctx.pointer;
        GameObject* savedScope = ctx.scope;
        ctx.file = file;
        ctx.pointer.clear();
        size_t rootsBefore = sceneRoots.size();
        // Paths in the prefab must not start at the surrounding prefab's root. BuildObjectScoped
        // sets the new scope as soon as the root exists.
        ctx.scope = nullptr;
        ctx.prefabUses.push_back(usedAt);
        // A prefab's own fields are its file's, named once when the prefab is checked on its own.
        const bool refuse = ctx.refuseUnchanged;
        // The list already includes this use. In a scene the limit is 0, so the first prefab turns
        // the refusal off; for a prefab checked alone it is 1, so its own fields are still
        // examined and those of prefabs nested in it are not.
        if (ctx.prefabUses.size() > ownPrefabUses) ctx.refuseUnchanged = false;
        GameObject* go = BuildObjectScoped(*pj, parent, depth + 1);
        ctx.refuseUnchanged = refuse;
        ctx.prefabUses.pop_back();
        // BuildObject has already listed the root. Cutting the list back and adding it once below
        // keeps it from appearing twice.
        if (!parent && sceneRoots.size() > rootsBefore) sceneRoots.resize(rootsBefore);
        ctx.file = savedFile;
        ctx.pointer = savedPointer;
        ctx.scope = savedScope;
        ctx.pointer.pop_back();  // the "prefab" segment: overrides are read at the use's own level
        if (!go) {
            ctx.pointer.push_back("prefab");
            return nullptr;
        }
        if (!parent) sceneRoots.push_back(go);
        // Overrides come after the prefab's content so that they win, and after the context is
        // restored so that paths in them are read in the using file's scope.
        ApplyOverrides(j, go, depth);
        // The scope `sp` removes one segment when it ends, so the one taken off above has to be
        // there again.
        ctx.pointer.push_back("prefab");
        return go;
    }

    // Builds a prefab's root in two steps: first a shell without components, children or
    // placement, then those parts with ctx.scope set to the new root. Built in one go, a
    // component's "/" path would be read before there was a root for it to mean.
    GameObject* BuildObjectScoped(const json& pj, Transform* parent, int depth) {
        // A root that is itself a prefab use gets its scope from that inner prefab, so it is not
        // split here.
        if (!pj.is_object() || pj.contains("prefab")) return BuildObject(pj, parent, depth);
        // Create the root first so the scope exists while its own fields are read.
        json shell = pj;
        json children = shell.contains("children") ? shell["children"] : json();
        json comps = shell.contains("components") ? shell["components"] : json();
        shell.erase("children");
        shell.erase("components");
        json at = shell.contains("at") ? shell["at"] : json();
        // Left in the shell, placement would run before the components and children exist.
        shell.erase("at");
        GameObject* go = BuildObject(shell, parent, depth);
        if (!go) return nullptr;
        ctx.scope = go;
        if (!comps.is_null()) {
            LoadContext::Scope s(ctx, "components");
            if (!comps.is_array())
                ctx.Error("expected an array of components");
            else
                for (size_t i = 0; i < comps.size(); ++i) {
                    LoadContext::Scope si(ctx, i);
                    AddComponent(comps[i], go);
                }
        }
        if (!children.is_null()) {
            // BuildChildren looks its key up in an object, so the array is wrapped in one again;
            // placement is wrapped the same way below.
            json holder = json::object();
            holder["children"] = children;
            BuildChildren(holder, go, depth);
        }
        if (!at.is_null()) {
            json holder = json::object();
            holder["at"] = at;
            ApplyPlacement(holder, go);
        }
        return go;
    }

    void ApplyOverrides(const json& j, GameObject* go, int depth) {
        if (j.contains("name")) {
            LoadContext::Scope s(ctx, "name");
            ReadValue(j["name"], go->name, ctx);
        }
        json common = json::object();
        for (const char* k : {"tag", "layer", "active", "transform", "rect"})
            if (j.contains(k)) common[k] = j[k];
        ApplyCommon(common, go);
        if (j.contains("fields")) {
            LoadContext::Scope s(ctx, "fields");
            ApplyFieldOverrides(j["fields"], go);
        }
        // Nested overrides run before the use's own components and children are added, so their
        // paths see the prefab's content alone.
        if (j.contains("override")) {
            LoadContext::Scope s(ctx, "override");
            const json& ov = j["override"];
            if (!ov.is_array()) {
                ctx.Error("expected an array of {path, fields}");
            } else {
                for (size_t i = 0; i < ov.size(); ++i) {
                    LoadContext::Scope si(ctx, i);
                    ApplyNestedOverride(ov[i], go);
                }
            }
        }
        if (j.contains("components")) {
            LoadContext::Scope s(ctx, "components");
            if (!j["components"].is_array())
                ctx.Error("expected an array of components");
            else
                for (size_t i = 0; i < j["components"].size(); ++i) {
                    LoadContext::Scope si(ctx, i);
                    AddComponent(j["components"][i], go);
                }
        }
        // These children join the ones the prefab already has, and do not replace them.
        BuildChildren(j, go, depth);
        ApplyPlacement(j, go);
    }

    void ApplyFieldOverrides(const json& f, GameObject* go) {
        if (!f.is_object()) return ctx.Error("expected {\"TypeName\": {fields}}");
        for (auto it = f.begin(); it != f.end(); ++it) {
            LoadContext::Scope s(ctx, it.key());
            const TypeInfo* t = FindType(it.key());
            if (!t || !t->isComponent) {
                ctx.Error("unknown component type '" + it.key() + "'");
                continue;
            }
            // When the object has several components of this type, the override goes to the first.
            Component* c = FirstOfType(go, t);
            if (!c) {
                ctx.Error("'" + go->name + "' has no " + it.key() + " component");
                continue;
            }
            ReadFields(it.value(), c, t, nullptr);
        }
    }

    void ApplyNestedOverride(const json& o, GameObject* root) {
        if (!o.is_object() || !o.contains("path") || !o["path"].is_string())
            return ctx.Error("an override needs a \"path\" inside the prefab");
        std::string err;
        // The prefab root serves as both start and scope, so "Wheel" and "/Wheel" find the same
        // child.
        GameObject* target = ResolvePath(o["path"].get<std::string>(), root, root, err);
        if (!target) {
            LoadContext::Scope s(ctx, "path");
            return ctx.Error(err);
        }
        for (auto it = o.begin(); it != o.end(); ++it) {
            const std::string& k = it.key();
            LoadContext::Scope s(ctx, k);
            if (k == "path") continue;
            if (k == "fields")
                ApplyFieldOverrides(it.value(), target);
            else if (k == "active" || k == "tag" || k == "layer" || k == "transform" || k == "rect") {
                json common = json::object();
                common[k] = it.value();
                // ApplyCommon adds the key to the position itself. Without this step a message
                // would show it twice, as in tag/tag; the segment is put back afterwards for the
                // scope to remove.
                ctx.pointer.pop_back();
                ApplyCommon(common, target);
                ctx.pointer.push_back(k);
            } else
                ctx.Error("unknown override key '" + k + "'");
        }
    }

    void ApplyPlacement(const json& j, GameObject* go) {
        if (!j.contains("at")) return;
        LoadContext::Scope s(ctx, "at");
        // Data that asks for placement fails when no hook is set, so the object is not silently
        // left where it was.
        if (!g_placement) return ctx.Error("track placement is not available (no spline package installed)");
        GameObject* savedSelf = ctx.self;
        ctx.self = go;
        g_placement(j["at"], go, ctx);
        ctx.self = savedSelf;
    }
};

/// How a read is checked: a scene load, the scene checks of --check, or a prefab on its own.
struct BuildMode {
    bool runHooks = true;    // hand the objects to the world; false: check and throw away
    bool wholeScene = true;  // the read is a whole scene, so checks may look at the rest of it
    // Refuse fields written with the value they already hold. A field that repeats its default
    // changes nothing in play, so the game loads such data and --check names every such field:
    // a default changed in code then shows as fields to remove, not as levels that stop loading.
    bool refuseUnchanged = false;
};

// The whole-scene checks see a scene whose components passed their own checks.
void RunSceneChecks(const std::string& label, const std::vector<GameObject*>& roots,
                    std::unordered_map<const void*, std::string> origins, std::vector<std::string>& errors) {
    if (g_sceneChecks.empty()) return;
    SceneCheck scene(label, roots, std::move(origins), errors);
    for (auto& [name, check] : g_sceneChecks) check(scene);
}

/// Builds a scene's objects; returns the roots, or nothing (and no objects left) on error.
bool Build(const json& scene, const std::string& label, std::vector<std::string>& errors, BuildMode mode) {
    Builder b(label);
    b.ctx.refuseUnchanged = mode.refuseUnchanged;
    b.ownPrefabUses = mode.wholeScene ? 0 : 1;
    World& w = World::Get();
    // Both ways out of this function call EndBuild, and a new early return would have to do the
    // same.
    w.BeginBuild();
    if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array()) {
        b.ctx.Error("a scene is {\"objects\": [...]}");
    } else {
        for (auto it = scene.begin(); it != scene.end(); ++it)
            if (it.key() != "objects" && it.key() != "name") {
                LoadContext::Scope s(b.ctx, it.key());
                b.ctx.Error("unknown key '" + it.key() + "'");
            }
        LoadContext::Scope s(b.ctx, "objects");
        const json& objs = scene["objects"];
        for (size_t i = 0; i < objs.size(); ++i) {
            LoadContext::Scope si(b.ctx, i);
            b.BuildObject(objs[i], nullptr, 0);
        }
    }
    // Work put off while reading runs once the last object exists, so it can refer to objects
    // written later in the file. Its errors must be in before the tests below.
    b.ctx.RunDeferred();
    // Class checks see sound fields and references only, so they never repeat a reading error.
    if (b.ctx.errors.empty()) b.Validate(mode.wholeScene);
    // Skipped for a prefab on its own, which has no scene around it to judge.
    if (b.ctx.errors.empty() && mode.wholeScene) RunSceneChecks(label, b.sceneRoots, b.Origins(), b.ctx.errors);
    bool ok = b.ctx.errors.empty();
    // A pure check takes this way even when it succeeds, and then returns true with its objects
    // destroyed.
    if (!ok || !mode.runHooks) {
        for (auto& e : b.ctx.errors) errors.push_back(e);
        for (GameObject* g : b.sceneRoots)
            if (Object::Resolve(g->handle())) w.DestroyImmediate(g);
        // The empty list hands no objects to the world.
        w.EndBuild({});
        return ok;
    }
    w.EndBuild(b.sceneRoots);
    return true;
}
}  // namespace

// Lets the parser throw, unlike the prefab reader, because the exception text tells where the
// syntax error is. On failure `out` is unchanged.
bool ReadJsonFile(const std::string& path, json& out, std::string& err) {
    std::ifstream in(path);
    if (!in) {
        err = path + ": cannot be read";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        out = json::parse(ss.str());
    } catch (const json::parse_error& e) {
        err = path + ": not valid JSON: " + e.what();
        return false;
    }
    return true;
}

// A folder set in code wins over the environment variable, and the source tree's assets folder is
// the last choice. An empty variable counts as unset.
std::string AssetDir() {
    if (!g_assetDir.empty()) return g_assetDir;
    if (const char* e = std::getenv("RAILRUN_ASSETS"); e && *e) return e;
    return std::string(RR_SOURCE_DIR) + "/assets";
}

void SetAssetDir(const std::string& dir) {
    g_assetDir = dir;
    // The cache is keyed by prefab name without the folder, so entries from the old folder would
    // otherwise answer for the new one.
    g_prefabCache.clear();
}

void SetPlacementHook(PlacementHook hook) { g_placement = std::move(hook); }

// Adding a check under a known name replaces it where it stands, so the running order stays the
// same and no check runs twice.
void AddSceneCheck(const std::string& name, SceneCheckFn check) {
    for (auto& [n, fn] : g_sceneChecks)
        if (n == name) {
            fn = std::move(check);
            return;
        }
    g_sceneChecks.emplace_back(name, std::move(check));
}

void ClearSceneChecks() { g_sceneChecks.clear(); }

bool LoadSceneJson(const json& scene, const std::string& label, std::vector<std::string>& errors) {
    return Build(scene, label, errors, BuildMode{});
}

void SetSceneSourceHook(SceneSourceHook hook) { SourceHook() = std::move(hook); }

bool ReadSceneSource(const std::string& name, json& scene, std::string& label, std::vector<std::string>& errors) {
    label = AssetDir() + "/scenes/" + name + ".json";
    std::string err;
    std::error_code ec;
    // A scene file on disk takes precedence, and the hook is asked when there is none. The error
    // code version of exists does not throw on a bad path.
    if (!std::filesystem::exists(label, ec) && SourceHook()) {
        const size_t before = errors.size();
        std::string made;
        if (SourceHook()(name, scene, made, errors)) {
            label = made;
            return true;
        }
        // A hook that fails without adding an error has declined the name, and the file read below
        // then reports the missing file. New errors mean that it tried and failed, so they stand
        // alone.
        if (errors.size() != before) return false;
    }
    if (ReadJsonFile(label, scene, err)) return true;
    errors.push_back(err);
    return false;
}

bool LoadSceneFile(const std::string& path, std::vector<std::string>& errors) {
    json j;
    std::string label = path, err;
    // A scene of the scenes folder may come from the source hook instead of a file.
    const std::string folder = AssetDir() + "/scenes/", ext = ".json";
    std::error_code ec;
    // The length test ensures that at least one character is left for the name, and it comes first
    // because the suffix comparison would start before the beginning of a shorter path.
    if (!std::filesystem::exists(path, ec) && path.size() > folder.size() + ext.size() && path.rfind(folder, 0) == 0 &&
        path.compare(path.size() - ext.size(), ext.size(), ext) == 0) {
        // With the folder "assets/scenes/" (14 characters), the 24 characters of
        // "assets/scenes/intro.json" leave 24 - 14 - 5 = 5, the name "intro".
        if (!ReadSceneSource(path.substr(folder.size(), path.size() - folder.size() - ext.size()), j, label, errors))
            return false;
    } else if (!ReadJsonFile(path, j, err)) {
        errors.push_back(err);
        return false;
    }
    return LoadSceneJson(j, label, errors);
}

// Wraps the name in the JSON of a plain prefab use, so an instance is built by the same code as
// one in a scene. Returns null with the messages appended to `errors` when anything fails, and
// then nothing of the instance remains.
GameObject* Instantiate(const std::string& prefab, Transform* parent, std::vector<std::string>& errors) {
    json use = {{"prefab", prefab}};
    Builder b("Instantiate(" + prefab + ")");
    World& w = World::Get();
    w.BeginBuild();
    GameObject* go = b.BuildObject(use, parent, 0);
    b.ctx.RunDeferred();
    // An instance joins the running scene, which its checks see.
    if (b.ctx.errors.empty() && go) b.Validate(true);
    if (!b.ctx.errors.empty() || !go) {
        for (auto& e : b.ctx.errors) errors.push_back(e);
        // Destroyed while the build is still open, so the failed instance is never handed to the
        // world.
        if (go) w.DestroyImmediate(go);
        w.EndBuild({});
        return nullptr;
    }
    w.EndBuild({go});
    return go;
}

bool CheckAllScenes(std::vector<std::string>& errors) {
    // Success is judged by growth of the list, so errors the caller already had do not count
    // against this check.
    size_t before = errors.size();
    std::string err;
    if (!SceneManager::LoadBuildList(err)) {
        errors.push_back(err);
        return false;
    }
    for (auto& name : SceneManager::buildList()) {
        json j;
        std::string label;
        // A scene that cannot be read leaves its message behind and the loop goes on, so one run
        // covers the whole list.
        if (ReadSceneSource(name, j, label, errors)) Build(j, label, errors, BuildMode{false, true, true});
    }
    std::error_code ec;
    std::vector<std::string> prefabs;
    // With an error code, a missing prefabs folder gives an empty listing instead of an exception.
    for (auto& e : std::filesystem::directory_iterator(AssetDir() + "/prefabs", ec))
        if (e.path().extension() == ".json") prefabs.push_back(e.path().stem().string());
    // Directory order is unspecified; sorting makes the messages come out in the same order on
    // each run.
    std::sort(prefabs.begin(), prefabs.end());
    for (auto& p : prefabs) {
        // Each prefab is wrapped in a scene of one object, so it goes through the same build and
        // is then destroyed.
        json scene = {{"objects", json::array({json{{"prefab", p}}})}};
        Build(scene, "prefab " + p, errors, BuildMode{false, false, true});
    }
    return errors.size() == before;
}
}  // namespace rr
