/*
 * Switches the running scene by name or build index. Synchronous and asynchronous requests end in
 * one pending slot, which the frame step empties by having the scene loader build the new scene
 * into the world. Everything shares a single static state. The build list must be loaded before a
 * request can resolve, and Install must have handed the step to the current world before queued
 * requests take effect. LoadNow goes around the queue and builds at once.
 */
#include "engine/scene/scene_manager.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/world/world.h"

namespace {
using json = nlohmann::json;

struct State {
    std::vector<std::string> build;
    std::string active;
    int activeIndex = -1;
    bool hasPending = false;
    std::string pending;
    std::vector<std::shared_ptr<AsyncOperation>> async;
    // Parsed scene data of finished async loads, by scene name.
    std::string preparedName;
    // Null when the file could not be read or parsed; the scene is then built from its path, so
    // the loader reports the error.
    json prepared;
    bool fatal = false;
    std::string fatalError;
};
State& st() {
    static State s;
    return s;
}

std::string ScenePath(const std::string& name) { return rr::AssetDir() + "/scenes/" + name + ".json"; }

// An index out of range gives an empty string, which cannot be mistaken for a scene because
// LoadBuildList rejects empty names.
std::string NameOf(int index) {
    auto& b = st().build;
    return index >= 0 && index < static_cast<int>(b.size()) ? b[static_cast<size_t>(index)] : std::string();
}

void Fatal(const std::string& msg) {
    State& s = st();
    s.fatal = true;
    s.fatalError = msg;
    Debug::LogError(msg);
}

// Builds `name` in place of the current scene; false with the reason.
bool Build(const std::string& name, const json* parsed, std::string& error) {
    World& w = World::Get();
    // The old scene goes before the new data is checked, so after a failure there is nothing to
    // return to and the caller must build another scene or report it.
    w.UnloadCurrentScene();
    std::vector<std::string> errors;
    bool ok = parsed ? rr::LoadSceneJson(*parsed, ScenePath(name), errors) : rr::LoadSceneFile(ScenePath(name), errors);
    if (!ok) {
        error.clear();
        for (auto& e : errors) error += (error.empty() ? "" : "\n") + e;
        return false;
    }
    st().active = name;
    st().activeIndex = SceneManager::BuildIndexOf(name);
    return true;
}

// Replaces the scene, falling back to the menu for a level that is missing or broken.
void Replace(const std::string& requested, const json* parsed) {
    std::string name = requested;
    int index = SceneManager::BuildIndexOf(name);
    if (index < 0) {
        Debug::LogError("Scene '" + requested +
                        "' couldn't be loaded because it has not been added to the build settings");
        name = NameOf(1);
        // The parsed data belongs to the requested scene, so it must not be built under the menu's
        // name.
        parsed = nullptr;
        if (name.empty()) return Fatal("the build list has no menu scene (build index 1)");
    }
    std::string error;
    if (Build(name, parsed, error)) return;
    Debug::LogError("Scene '" + name + "' is broken:\n" + error);
    // Indexes 0 and 1 have no fallback, since the menu is itself index 1. A broken scene at index
    // 3 leads to the menu; a broken one at index 1 is fatal.
    if (SceneManager::BuildIndexOf(name) <= 1) return Fatal("scene '" + name + "' could not be built:\n" + error);
    std::string menu = NameOf(1);
    if (!Build(menu, nullptr, error)) Fatal("scene '" + menu + "' could not be built:\n" + error);
}

// Frame step 1: advance async loads, then apply the newest request.
void Step() {
    State& s = st();
    // Each operation moves one stage per step: progress 0.3 in the first, read and parsed at 0.9
    // in the second, replaced in the third. An operation reaching its last stage overwrites a
    // pending LoadScene, and among several the last in the list wins.
    for (size_t i = 0; i < s.async.size(); ++i) {
        auto op = s.async[i];
        // Each stage is real work: read the file, parse it, then replace the scene.
        if (op->stage == 0) {
            op->stage = 1;
            op->progress = 0.3f;
        } else if (op->stage == 1) {
            std::ifstream in(ScenePath(op->scene));
            std::stringstream ss;
            if (in) ss << in.rdbuf();
            // With exceptions off, bad or empty text yields a discarded value instead of a throw.
            json j = json::parse(ss.str(), nullptr, false);
            s.preparedName = op->scene;
            s.prepared = in && !j.is_discarded() ? std::move(j) : json();
            op->stage = 2;
            op->progress = 0.9f;
        } else if (op->stage == 2) {
            s.hasPending = true;
            s.pending = op->scene;
            op->stage = 3;
        }
    }
    if (!s.hasPending) return;
    // Cleared before the build, so a LoadScene made by a hook during it stays queued for the next
    // step.
    s.hasPending = false;
    std::string name = s.pending;
    json prepared;
    bool usePrepared = s.preparedName == name && !s.prepared.is_null();
    if (usePrepared) prepared = std::move(s.prepared);
    // Parsed data is dropped even when another scene is being applied; the operation that read it
    // later builds from the file path instead.
    s.preparedName.clear();
    s.prepared = json();
    std::vector<std::shared_ptr<AsyncOperation>> finished;
    for (auto& op : s.async)
        if (op->stage == 3) finished.push_back(op);
    // Finished operations leave the list before the build; `finished` keeps them alive until they
    // are marked.
    s.async.erase(std::remove_if(s.async.begin(), s.async.end(), [](auto& op) { return op->stage == 3; }),
                  s.async.end());
    Replace(name, usePrepared ? &prepared : nullptr);
    for (auto& op : finished) {
        op->progress = 1.0f;
        // Means the replacement was attempted: it is also set when the menu was built instead, or
        // when a newer request won.
        op->isDone = true;
    }
}
}  // namespace

bool SceneManager::LoadBuildList(std::string& error) {
    std::string path = rr::AssetDir() + "/build.json";
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    json j = json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
        error = path + ": expected {\"scenes\": [names by build index]}";
        return false;
    }
    std::vector<std::string> names;
    for (size_t i = 0; i < j["scenes"].size(); ++i) {
        const json& n = j["scenes"][i];
        if (!n.is_string() || n.get<std::string>().empty()) {
            error = path + ": /scenes/" + std::to_string(i) + ": expected a scene name";
            return false;
        }
        names.push_back(n.get<std::string>());
    }
    if (names.size() < 2) {
        error = path + ": the build list needs a start-up scene and a menu scene";
        return false;
    }
    // Stored only after every entry passed, so a failed read keeps the previous list.
    st().build = names;
    return true;
}

const std::vector<std::string>& SceneManager::buildList() { return st().build; }

// With duplicate names the lowest index is returned.
int SceneManager::BuildIndexOf(const std::string& name) {
    auto& b = st().build;
    for (size_t i = 0; i < b.size(); ++i)
        if (b[i] == name) return static_cast<int>(i);
    return -1;
}

// Overwrites an earlier request that has not been applied; the name is checked only in the step.
void SceneManager::LoadScene(const std::string& name) {
    st().hasPending = true;
    st().pending = name;
}

void SceneManager::LoadScene(int buildIndex) {
    std::string n = NameOf(buildIndex);
    // A bad index such as 99 becomes "#99", which normally matches no list entry, so the step logs
    // it and goes to the menu.
    LoadScene(n.empty() ? "#" + std::to_string(buildIndex) : n);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->scene = name;
    // The list shares ownership, so the load continues even if the caller drops the result.
    st().async.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    std::string n = NameOf(buildIndex);
    return LoadSceneAsync(n.empty() ? "#" + std::to_string(buildIndex) : n);
}

// Has no menu fallback and does not set the fatal state; the caller gets the reason in `error`.
bool SceneManager::LoadNow(const std::string& name, std::string& error) {
    if (BuildIndexOf(name) < 0) {
        error = "scene '" + name + "' is not in the build list";
        return false;
    }
    return Build(name, nullptr, error);
}

std::string SceneManager::activeSceneName() { return st().active; }
int SceneManager::activeSceneIndex() { return st().activeIndex; }
bool SceneManager::fatal() { return st().fatal; }
const std::string& SceneManager::fatalError() { return st().fatalError; }

void SceneManager::Reset() { st() = State{}; }

// Keeps the build list, unlike Reset. A world that becomes current later needs another call to
// receive the step.
void SceneManager::Install() {
    State& s = st();
    s.hasPending = false;
    s.async.clear();
    s.prepared = json();
    s.preparedName.clear();
    s.fatal = false;
    s.fatalError.clear();
    s.active.clear();
    s.activeIndex = -1;
    World::Get().SetSceneStep(&Step);
}
