#pragma once
// Writing scene data as a hand-written level has it: numbers rounded to the centimetre (whole
// numbers without a fraction), vectors as arrays, and no component field that only repeats the
// field's default.
#include <string>

#include "engine/core/math.h"
#include "engine/reflect/load_context.h"

namespace plan {
/// A number rounded to two decimals; a whole number as an integer.
rr::json Num(float v);
/// [x, y, z], each rounded as Num.
rr::json Vec(const Vec3& v);
/// True when two values are the same, numbers to within a millionth of their size.
bool SameValue(const rr::json& a, const rr::json& b);
/// Leaves out every field of each component record ({"type": ..., ...}) of every "components"
/// list in `j` and below that equals the default of that field. Field overrides of prefab uses
/// ("fields") are kept: they change a prefab's own value.
void DropDefaults(rr::json& j);
}  // namespace plan
