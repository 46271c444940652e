#pragma once
// What reading scene data needs while it walks a file: where it is (file and JSON pointer, for
// error messages), the object whose fields it fills, and references to resolve once the whole tree
// exists.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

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

    /// The JSON pointer of the value being read ("/objects/0/components/1/speed").
    std::string Pointer() const;
    /// "file: pointer" of the value being read, for messages recorded later.
    std::string Where() const { return file + ": " + Pointer(); }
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

/// The scene path of an object ("/Canvas/HUD/Throttle"), as written in dumps.
std::string PathOf(const GameObject* go);
/// A short description of a JSON value's type for messages ("a string", "a number").
std::string JsonKind(const json& j);
}  // namespace rr
