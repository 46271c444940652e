#pragma once
// What every vehicle of the train stands and couples on: bogies, buffer beams with their buffers
// and couplers, and the rounded roof section. Metres, +z forward, y up, rail tops at y = 0.
#include <vector>

#include "engine/core/math.h"

namespace art {
class MeshKit;

/// Height of the buffer centres above the rail tops, the same on every vehicle, metres.
constexpr float kBufferHeight = 1.05f;
/// Distance of each buffer from the middle of the vehicle, metres.
constexpr float kBufferSide = 0.875f;
/// How far the buffer faces stand out beyond the beam's outer face, metres.
constexpr float kBufferReach = 0.325f;
/// Locomotive frame: its deck height and the outer faces of its buffer beams (±z), metres.
constexpr float kLocoDeck = 1.45f, kLocoHalf = 7.6f;

/// A two-axle bogie centred at z into `slot`: side frames outside the wheels, a bolster reaching
/// up to `frameTop`, axles and wheels whose treads sit on the rail tops.
void Bogie(MeshKit& kit, int slot, float z, float wheelRadius, float wheelBase, float frameTop);
/// A buffer beam from `beamLow` to `beamHigh` whose outer face is at z = `end`, facing `sign`
/// (+1 forward, −1 back), with two buffers and a coupler.
void EndGear(MeshKit& kit, int slot, float end, float sign, float beamLow, float beamHigh);
/// A rounded roof section from the eaves at height y (half-width w) to a crown `rise` higher.
std::vector<Vec2> RoofSection(float w, float y, float rise);
}  // namespace art
