#pragma once
// What reading scene data needs while it walks a file: where it is (file and JSON pointer, for
// error messages), the object whose fields it fills, and references to resolve once the whole tree
// exists.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class Component;
class GameObject;

namespace rr {
using json = nlohmann::json;

/// State of one scene-data read.
struct LoadContext {
    std::string file;                  ///< file being read, for messages
    std::vector<std::string> pointer;  ///< JSON pointer segments of the value being read
    GameObject* self = nullptr;        ///< object whose component is being filled
    GameObject* scope = nullptr;       ///< root that "/" means (a prefab instance), null: the scene
    /// Turns a path into exactly one object, or fills `error`.
    std::function<GameObject*(const std::string& path, GameObject* self, GameObject* scope, std::string& error)>
        resolve;
    /// Work to run once every object of the tree exists (reference resolution).
    std::vector<std::function<void()>> deferred;
    std::vector<std::string> errors;  ///< every problem found, already formatted
    /// Refuse a field written with the value it already holds (ReadField); files set it.
    bool refuseUnchanged = false;
    /// Where each prefab being read was used ("file: pointer"), outermost first.
    std::vector<std::string> prefabUses;

    /// The JSON pointer of the value being read ("/objects/0/components/1/speed").
    std::string Pointer() const;
    /// "file: pointer" of the value being read, for messages recorded later.
    std::string Where() const { return file + ": " + Pointer(); }
    /// Where() followed by the prefab uses that led here, innermost first, so a problem inside a
    /// prefab also names the scene that used it.
    std::string Origin() const;
    /// Records "file: pointer: message".
    void Error(const std::string& message);
    /// Records an error at a place captured earlier with Where().
    void ErrorAt(const std::string& where, const std::string& message);
    /// Runs the deferred work (in the order it was queued).
    void RunDeferred();

    /// Pushes a pointer segment for the lifetime of the scope.
    struct Scope {
        Scope(LoadContext& c, const std::string& seg) : ctx(c) { ctx.pointer.push_back(seg); }
        Scope(LoadContext& c, size_t index) : ctx(c) { ctx.pointer.push_back(std::to_string(index)); }
        ~Scope() { ctx.pointer.pop_back(); }
        LoadContext& ctx;
    };
};

/// What a class check (`.validate`) is handed besides its component: where to report, and the
/// scene the component was loaded into. Checks run once every field and reference is set and
/// before any hook, so they see the data as the file gave it.
class Validation {
public:
    /// `origin`: "file: pointer" of the component; `type`: its class name, both for messages.
    /// `scene`: false when a prefab is checked on its own, without the scene it would live in.
    Validation(std::string origin, std::string type, std::vector<std::string>& errors, bool scene)
        : origin_(std::move(origin)), type_(std::move(type)), errors_(errors), scene_(scene) {}

    /// Records "file: pointer: Type: message" for the component being checked.
    void Error(const std::string& message);
    /// Records "`field` is not set" unless the reference names a live target; true when it does.
    template <class R>
    bool Require(const R& ref, const char* field) {
        if (ref.get()) return true;
        Error(std::string(field) + " is not set");
        return false;
    }
    /// False while a prefab is checked on its own: checks that need the rest of the scene skip.
    bool wholeScene() const { return scene_; }
    /// Calls fn on every component of the scene (every object of the world, active or not).
    void ForEachComponent(const std::function<void(Component*)>& fn) const;
    /// Every component of type T in the scene.
    template <class T>
    std::vector<T*> FindInScene() const {
        std::vector<T*> out;
        ForEachComponent([&out](Component* c) {
            if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
        });
        return out;
    }

private:
    std::string origin_;
    std::string type_;
    std::vector<std::string>& errors_;
    bool scene_;
};

/// What a whole-scene check is handed: a scene just built, with every field and reference set and
/// every component's own check passed, before any hook; where each of its objects and components
/// was written; and where to report.
class SceneCheck {
public:
    /// `file` names the scene in messages; `origins` maps each object and component the read made
    /// to its "file: pointer" (for a part of a prefab, followed by where the prefab was used).
    SceneCheck(std::string file, std::vector<GameObject*> roots, std::unordered_map<const void*, std::string> origins,
               std::vector<std::string>& errors)
        : file_(std::move(file)), roots_(std::move(roots)), origins_(std::move(origins)), errors_(errors) {}

    /// The scene's file, as its messages name it.
    const std::string& file() const { return file_; }
    /// The top-level objects of the scene, in file order.
    const std::vector<GameObject*>& roots() const { return roots_; }
    /// "file: pointer" of an object or component of the scene (the file alone for one it did not make).
    std::string OriginOf(const void* objectOrComponent) const;
    /// Records "file: pointer: message" for an object of the scene.
    void Error(const GameObject* go, const std::string& message);
    /// Records "file: pointer: Type: message" for a component, as its own checks would.
    void Error(const Component* c, const std::string& message);

private:
    std::string file_;
    std::vector<GameObject*> roots_;
    std::unordered_map<const void*, std::string> origins_;
    std::vector<std::string>& errors_;
};

/// The scene path of an object ("/Canvas/HUD/Throttle"), as written in dumps.
std::string PathOf(const GameObject* go);
/// A short description of a JSON value's type for messages ("a string", "a number").
std::string JsonKind(const json& j);
}  // namespace rr
