#pragma once
// Placement on track from scene data: an object's "at" record,
//   "at": {"spline": PATH, "distance": METRES, "offset": [x, y, z]}
// puts the object on the spline at that distance, facing along it, moved by the offset in the
// track's frame (x right, y up, z forward; the offset is optional). Level files say this way where
// along the line a coin, a trigger or a signal sits.
//
// The record's shape is checked at once; the spline path is resolved and the object placed once
// the whole tree exists (deferred work of the load). Errors name the value's JSON pointer below the
// context's current pointer, which the loader sets to the "at" value.
#include "engine/reflect/load_context.h"
#include "engine/scene/scene_loader.h"

class GameObject;

namespace rr {
/// Reads an "at" record for `go`; the placement itself runs with the load's deferred work.
void PlaceOnTrack(const json& at, GameObject* go, LoadContext& ctx);

/// Makes the scene loader place objects that carry an "at" record.
inline void InstallTrackPlacement() { SetPlacementHook(&PlaceOnTrack); }
}  // namespace rr
