#pragma once
// The game's procedural art, registered by name with the engine's asset tables when the program
// starts: "mesh:locomotive", "tex:livery2", "clip:horn" and the rest are made on first use, from
// code alone, the same on every run.
//
// Models, in metres, with their material slots in order:
// - locomotive: 16 m diesel, cab at +z; 0 body (mat:loco_body), 1 frame and bogies (mat:dark_metal),
//   2 glass and lamps (mat:glass).
// - coach, boxcar, tanker: 14.3 m over the buffers; 0 livery (mat:wagon, whose picture
//   the level sets from the chosen livery, so every wagon shares it), 1 mat:dark_metal.
// - coil_wagon: the same, plus 2 the coils (mat:coil_steel).
// - station: an 80 m platform right of the track (x 1.6 to 6.6 m); 0 mat:station, 1 mat:roof,
//   2 mat:dark_metal.
// - buffer_stop: 0 mat:buffer, 1 mat:dark_metal. signal: 0 mat:dark_metal, 1 the lamp (mat:signal_red or _green).
// - tree, tree_round: 0 mat:tree_trunk, 1 mat:tree_leaves. coin: mat:coin. hill: mat:grass.
// - arrow, arrow_left: flat, seen from both sides (mat:arrow). sleeper: mat:sleeper. rail: mat:rail.
// Pictures: livery0–3, grass, ballast, the HUD icons (icon_pause, icon_camera, icon_brake,
// icon_left, icon_right, icon_weather, coin_icon), speedometer and speedometer_needle; each is also
// "sprite:NAME". Sounds: engine and rain (loops), horn, coin, crash; click is the engine's own.
#include <string>
#include <vector>

namespace art {
/// A generated model and how many material slots it has.
struct MeshInfo {
    std::string name;  ///< "mesh:NAME" without the prefix
    int slots;         ///< index ranges, one per material
};

/// Every generated model.
const std::vector<MeshInfo>& MeshList();
/// Every generated picture ("tex:NAME" without the prefix).
std::vector<std::string> TextureList();
/// Registers every generator (models, pictures, sounds); runs at start-up, calling again is harmless.
void RegisterArt();
}  // namespace art
