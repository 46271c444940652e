#pragma once
// Everything beside the trains: station, buffer stop, signal, trees, coins, hills, turn arrows and
// the loose track parts. Metres, y up, +z the direction trains travel past; each model's origin is
// where it stands (rail height for track-side pieces, the ground for trees and hills).
#include "engine/render/mesh.h"

namespace art {
/// Length of the station platform, metres: a locomotive and three wagons stand along it with room to spare.
constexpr float kPlatformLength = 80.0f;
// The platform lies right (+x) of a track whose centre is the origin, its edge 1.6 m out; a 42 m
// roof stands on two rows of posts, with a small station house behind.
/// A station platform: slots 0 platform and house, 1 roofs, 2 posts, benches, lamps and windows.
Mesh BuildStation();
/// The stop at the end of a line, facing trains coming along +z: slots 0 beam and buffer heads, 1 frame.
Mesh BuildBufferStop();
/// A colour-light signal: a mast on a footing, a head facing oncoming trains (−z): slots 0 mast/head, 1 the lamp.
Mesh BuildSignal();
/// A conifer: slots 0 trunk, 1 three stacked cones.
Mesh BuildTree();
/// A broad-leaved tree: slots 0 trunk, 1 a faceted ball.
Mesh BuildRoundTree();
/// A coin: a thick disc facing ±z with a raised middle, centred on the origin.
Mesh BuildCoin();
/// A smooth grassy mound, 60 m across and 8 m high, its foot just below y = 0; uvs in metres / 8.
Mesh BuildHill();
/// A flat turn arrow in the xy plane, visible from both sides, bending to the right (+x) or the left.
Mesh BuildArrow(bool right);
/// One sleeper at full size (2.5 × 0.14 × 0.24 m), centred on the origin.
Mesh BuildSleeper();
/// One metre of rail along z (−0.5 to 0.5): head, web and foot, the top of the head at y = 0.
Mesh BuildRail();
}  // namespace art
