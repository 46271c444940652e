#pragma once
// Calls on a component that publishes itself as `Class.instance`, reached by its registered names
// only. Level code uses this for track objects it must poke without depending on their code.
#include <string>

namespace level {
/// Calls operation `method` (no argument) on the live component that the registered static
/// `typeName.instance` points at. False, doing nothing, when the type or the static is not
/// registered, the reference is empty or gone, or the type has no such operation.
bool CallOnInstance(const std::string& typeName, const std::string& method);
}  // namespace level
