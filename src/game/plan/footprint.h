#pragma once
// Where a prefab stands on the ground, read from its file: the outline, seen from above, of every
// box collider (trigger volumes included) and of every model's bounds, in the prefab's own frame.
// Scenery keeps off these, so it neither stands in a trigger nor grows through a platform.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/reflect/load_context.h"
#include "game/plan/line_path.h"

namespace plan {
/// A rectangle on the ground: its centre (x, z), half its size along its own x and z, and the
/// heading its z side faces (radians, as a line's heading).
struct GroundRect {
    Vec2 centre{0, 0};  ///< its middle (x, z)
    Vec2 half{0, 0};    ///< half its size along its own x and z
    float heading = 0;  ///< radians from +z towards +x
};

/// A prefab's file as JSON (null when it is missing or not JSON).
rr::json PrefabJson(const std::string& prefab);

/// The rectangles a prefab covers in its own frame (its root's position and rotation left out, as
/// a placement on the track sets those). Read once per prefab and assets folder.
const std::vector<GroundRect>& PrefabFootprint(const std::string& prefab);

/// A footprint placed on the track at `pose`, moved by `offset` in the track's frame.
std::vector<GroundRect> PlaceFootprint(const std::vector<GroundRect>& local, const Pose& pose, const Vec3& offset);
}  // namespace plan
