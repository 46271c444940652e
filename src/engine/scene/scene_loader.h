#pragma once
// Scene data: JSON scenes and prefabs built into the world. Everything in a file is checked before
// any hook runs; an error names the file and the JSON pointer of the value. Once every reference is
// resolved, each component's class checks (`.validate`) run; their errors name the component's file
// and pointer, and for a component of a prefab also where the prefab was used.
//
// An object:   {"name": "Train", "tag": "Player", "layer": 0, "active": true,
//               "transform": {"position": [x,y,z], "rotation": [ex,ey,ez], "scale": [x,y,z]},
//               "at": {"spline": PATH, "distance": METRES, "offset": [x,y,z]},
//               "components": [{"type": "TypeName", "field": value, ...}], "children": [...]}
// A prefab use: {"prefab": "Coin", ...the same keys override the prefab's root...,
//               "fields": {"TypeName": {"field": value}} (root components),
//               "override": [{"path": "./Body", "type": "TypeName", "fields": {...}}]}
// Paths: "/A/B" from the scene root (in a prefab, from the prefab's own root), "./B" from the
// object holding the field, ".." for its parent.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/reflect/load_context.h"

class GameObject;
class Transform;

namespace rr {
/// The assets folder: $RAILRUN_ASSETS, else the source tree's assets/.
std::string AssetDir();
/// Points the loader at another assets folder (tests).
void SetAssetDir(const std::string& dir);

/// Builds a scene file into the current scene of the world. On any error nothing is left behind,
/// no hook has run, and the messages are in `errors`. A file of the scenes folder that is not
/// there is asked of the scene source hook by its scene name.
bool LoadSceneFile(const std::string& path, std::vector<std::string>& errors);
/// The same from parsed JSON; `label` names it in messages.
bool LoadSceneJson(const json& scene, const std::string& label, std::vector<std::string>& errors);
/// Builds one prefab instance under `parent` (nullptr: scene root) at run time.
GameObject* Instantiate(const std::string& prefab, Transform* parent, std::vector<std::string>& errors);
/// Loads every scene of the build list and every prefab without running hooks, with the class
/// checks (a prefab on its own skips the checks that need its scene); false on any error.
bool CheckAllScenes(std::vector<std::string>& errors);

/// Reads a JSON file; false with "FILE: why" in `err` when it cannot be read or parsed.
bool ReadJsonFile(const std::string& path, json& out, std::string& err);

/// Sets position and rotation from track data ("at"); the spline package installs it.
using PlacementHook = std::function<void(const json& at, GameObject* go, LoadContext& ctx)>;
void SetPlacementHook(PlacementHook hook);

/// Scene data for a scene that has no file in the scenes folder: given the scene's name, fills
/// `scene` and `label` (the file to name in messages) and returns true. It returns false with
/// nothing added to `errors` when it has no such scene, and false with messages when it has one
/// whose source is broken. The game's level plans install it.
using SceneSourceHook =
    std::function<bool(const std::string& name, json& scene, std::string& label, std::vector<std::string>& errors)>;
/// Sets the hook (an empty one: only scene files).
void SetSceneSourceHook(SceneSourceHook hook);
/// The scene data of a scene by name: its file assets/scenes/NAME.json, else what the source
/// hook makes of the name. `label` names it in messages; false with messages.
bool ReadSceneSource(const std::string& name, json& scene, std::string& label, std::vector<std::string>& errors);
/// A check of a whole scene: run by every scene load and by --check, after the components' own
/// checks and only when they passed, never for a prefab on its own or a run-time instance.
using SceneCheckFn = std::function<void(SceneCheck& scene)>;
/// Adds a whole-scene check under a name; adding one again under the same name replaces it.
void AddSceneCheck(const std::string& name, SceneCheckFn check);
/// Forgets every whole-scene check (a new process; tests).
void ClearSceneChecks();
}  // namespace rr
