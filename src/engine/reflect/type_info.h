#pragma once
// Runtime descriptions of reflected types: fields, operations, statics and routines, registered once
// per class with a Type<T> chain in the class's own source file.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <variant>
#include <vector>

#include "engine/core/object.h"
#include "engine/reflect/load_context.h"

class Component;
class Behaviour;
class GameObject;
class Routine;

namespace rr {
/// A constant argument of a bound call: nothing, int, float, bool, string or an object.
using Arg = std::variant<std::monostate, int, float, bool, std::string, Ref<GameObject>>;

/// What kind of argument an operation takes.
enum class ArgKind { None, Int, Float, Bool, String, Object, Component };

/// A reflected field of a class or record.
struct FieldInfo {
    std::string name;
    /// Reads a JSON value into the field of `obj` (a pointer to the declaring type).
    std::function<void(void* obj, const json& j, LoadContext& ctx)> read;
    /// Writes the field of `obj` as JSON (dumps).
    std::function<json(const void* obj)> write;
    /// Run-time state: written to dumps, refused when a file sets it.
    bool state = false;
};

/// A class check: `obj` points to the declaring type; problems go to `v`.
using ValidateFn = std::function<void(const void* obj, Validation& v)>;

/// A public operation with zero or one constant argument.
struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::string argType;  ///< for Component arguments, the reflected type name
    std::function<void(void* obj, const Arg& a)> call;
};

/// A registered static ("Util.TrainIndex"): settable with --set, listed in dumps.
struct StaticInfo {
    std::string name;  ///< qualified: Class.field
    std::function<bool(const json& j, std::string& error)> set;
    std::function<json()> get;
    /// Takes the value now and returns the call that writes it back (the test reset).
    std::function<std::function<void()>()> keep;
};

/// A routine that can be started by name.
struct RoutineInfo {
    std::string name;
    std::function<Routine(void* obj)> make;
};

/// A reflected class: a component type or a plain record.
struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    const TypeInfo* base = nullptr;
    /// Adds a fresh component of this type to an object (null for records and abstract types).
    std::function<Component*(GameObject*)> create;
    /// Converts a component of this type to a pointer to this type (null for records).
    std::function<void*(Component*)> fromComponent;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<RoutineInfo> routines;
    bool isComponent = false;
    /// Class checks, in the order the chain declares them.
    std::vector<ValidateFn> validators;
    /// Writes every field (own and inherited) of a default-made instance; null when the type
    /// cannot be made by default (abstract, or no default constructor).
    std::function<json()> makeDefaults;

    /// Field by name, searching base types too.
    const FieldInfo* FindField(const std::string& n, const TypeInfo** owner = nullptr) const;
    /// Operation by name, searching base types too.
    const MethodInfo* FindMethod(const std::string& n, const TypeInfo** owner = nullptr) const;
    /// Routine by name, searching base types too.
    const RoutineInfo* FindRoutine(const std::string& n, const TypeInfo** owner = nullptr) const;
    /// True when this type is `other` or derives from it.
    bool IsA(const TypeInfo* other) const;
    /// Every field's value in a default-made instance, own and inherited ({} when the type cannot
    /// be made by default). Made once, on first use.
    const json& Defaults() const;
    /// The default of one field (own or inherited), or nullptr when the type has none.
    const json* DefaultOf(const std::string& field) const;
    /// True when two default-made instances agree on the field, so a file can repeat its default;
    /// false for a per-instance value (an id given when the instance is made) and for no default.
    bool FixedDefault(const std::string& field) const;
    /// Runs the checks of this type and of its bases, bases first, on a component of this type.
    void Validate(Component* c, Validation& v) const;
    /// True when this type or one of its bases declares a check.
    bool HasValidators() const;

private:
    mutable std::optional<json> defaults_;
    mutable std::optional<json> secondDefaults_;  // a second instance's, to tell per-instance values
};

/// Named values of a reflected enumeration.
struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int>> values;
};

// ---- registry ----
/// Type by registered name, or nullptr.
const TypeInfo* FindType(const std::string& name);
/// Type by C++ type, or nullptr.
const TypeInfo* FindTypeOf(std::type_index t);
/// Every registered type, sorted by name.
std::vector<const TypeInfo*> AllTypes();
/// Registered static by qualified name, or nullptr.
const StaticInfo* FindStatic(const std::string& qualified);
/// Every registered static, sorted by name.
std::vector<const StaticInfo*> AllStatics();
/// Enumeration by C++ type, or nullptr.
const EnumInfo* FindEnumOf(std::type_index t);

/// The type entry for a C++ type, created on first use.
TypeInfo& TypeEntry(std::type_index t, const std::string& name);
/// Adds a static.
void AddStatic(StaticInfo s);
/// Adds an enumeration.
void AddEnum(std::type_index t, EnumInfo e);

// ---- use ----
/// Calls a registered operation without argument on a component; false when it has none.
bool CallMethod(Component* c, const std::string& name);
/// Calls an operation with an argument given as text (scripts); false with a message on error.
bool CallMethodText(Component* c, const std::string& name, const std::string& argText, std::string& error);
/// A routine registered under this name for the behaviour's type (invalid when none).
Routine MakeRoutine(Behaviour* b, const std::string& name);
/// Reads one field of `obj` (the part of it that `f` expects) from scene data. With
/// `ctx.refuseUnchanged`, a value that leaves the field as it was is refused: a fresh instance
/// holds `type`'s default, an override what the prefab gave. A per-instance value (see
/// FixedDefault) and a reference path (resolved later; a default reference names nothing) pass.
void ReadField(const TypeInfo& type, const FieldInfo& f, void* obj, const json& j, LoadContext& ctx);
/// Pointer to the part of a component that a type's fields expect.
void* AsType(Component* c, const TypeInfo* t);
/// Every reflected field of a component as JSON, base fields first.
json DumpFields(Component* c);
/// The same for the fields `t` (and its bases) declare, read from a component of type `t`.
json WriteFields(Component* c, const TypeInfo* t);
}  // namespace rr
