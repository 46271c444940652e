#pragma once
// The trains: a diesel locomotive and the four wagons, one per train mode. Metres, +z forward, y
// up, the origin at rail height in the middle of the vehicle. Slot 0 takes the livery (its uvs
// run along the body and up its sides, see ProjectLivery), slot 1 dark metal.
#include "engine/render/mesh.h"

namespace art {
/// Standard gauge: distance between the rail centres, metres.
constexpr float kGauge = 1.435f;

/// A diesel locomotive, cab at the front: slots 0 body, 1 frame/bogies/trim, 2 glass and lamps.
Mesh BuildLocomotive();
/// A passenger coach with windows and a rounded roof: slots 0 livery, 1 dark metal.
Mesh BuildCoach();
/// A covered goods van with ribs and a sliding door: slots 0 livery, 1 dark metal.
Mesh BuildBoxcar();
/// A flat wagon carrying three steel coils in cradles: slots 0 livery, 1 dark metal, 2 coil steel.
Mesh BuildCoilWagon();
/// An oil tank wagon: slots 0 livery (the tank), 1 dark metal.
Mesh BuildTanker();
}  // namespace art
