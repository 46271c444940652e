#pragma once
// The menu's showroom set: a display stand the train on show stands on, and the engine shed
// around it. Metres, y up, the origin on the floor in the middle of the stand; the stand's track
// runs along z like every other track, the locomotive's cab towards +z.
#include "engine/render/mesh.h"

namespace art {
/// Height of the rail tops on the display stand above the floor it stands on, metres.
constexpr float kStandRailTop = 1.1f;
/// Where the middles of the locomotive and of the one wagon behind it stand along the stand's
/// track (z), metres: coupled with half a metre between their buffers, the pair centred on the stand.
constexpr float kStandLocoZ = 7.4f, kStandWagonZ = -8.15f;
/// Half the stand's outer size across (x) and along (z), metres.
constexpr float kStandHalfWidth = 3.5f, kStandHalfLength = 16.3f;

/// A low plinth with rounded corners, a light bevelled trim round its top and a short piece of
/// track on it: slots 0 plinth, trim, deck, track bed and sleepers (mat:station, shaded by vertex
/// colour), 1 the rails (mat:dark_metal).
Mesh BuildDisplayStand();

/// Where the engine shed's walls stand: the open front at x = kHallFront, the back wall at
/// kHallBack, the end walls at ±kHallHalfLength; the eaves at kHallEaves and the ridge at kHallRidge.
constexpr float kHallFront = -11.0f, kHallBack = 13.0f, kHallHalfLength = 27.0f, kHallEaves = 9.0f, kHallRidge = 13.0f;
/// A big engine shed, open along its front (−x) so the camera can look in: back and end walls with
/// tall windows, front columns, a pitched roof on steel trusses with a glazed lantern along the
/// ridge, hanging lamps, and a floor reaching out in front; solid walls, so it reads from inside
/// and out. Slots 0 floor and walls (mat:station), 1 roofs (mat:roof), 2 trusses, columns, window
/// bars and lamps (mat:dark_metal), 3 windows and lamp bulbs (mat:glass).
Mesh BuildDepotHall();
}  // namespace art
