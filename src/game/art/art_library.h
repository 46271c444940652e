#pragma once
// The game's procedural art, registered by name with the engine's asset tables when the program
// starts: "mesh:locomotive", "tex:livery2", "clip:horn" and the rest are made on first use, from
// code alone, the same on every run.
//
// Models, in metres, with their material slots in order:
// - locomotive: 16 m diesel, cab at +z; 0 body (a livery material: mat:loco_red, _blue, _green),
//   1 frame and bogies (mat:dark_metal), 2 glass and lamps (mat:glass).
// - locomotive_electric: a boxy electric with a cab at each end, roof gear and pantographs;
//   locomotive_express: a high-speed power car with a long sloping nose at +z. Both have the
//   diesel's measures (16 m over the buffers, origin, axes, rear buffers where the wagons' are, the
//   front where the sensor expects it) and its slots: 0 body (livery uvs: mat:loco_yellow,
//   mat:loco_night, mat:loco_orange), 1 mat:dark_metal, 2 mat:glass.
// - coach, boxcar, tanker: 14.3 m over the buffers; 0 livery (mat:wagon, whose picture
//   the level sets from the chosen livery, so every wagon shares it), 1 mat:dark_metal.
// - coil_wagon: the same, plus 2 the coils (mat:coil_steel).
// - station: an 80 m platform right of the track (x 1.6 to 6.6 m); 0 mat:station, 1 mat:roof,
//   2 mat:dark_metal.
// - display_stand: the menu's 32.6 × 7 m plinth, floor at y = 0, rails on top at kStandRailTop
//   carrying a locomotive at z = kStandLocoZ and a wagon at kStandWagonZ (menu_stage.h);
//   0 mat:station (shaded by vertex colour: plinth, light trim, deck, track bed, sleepers), 1 rails
//   (mat:dark_metal).
// - depot_hall: the engine shed round the stand, open along its front (−x); 0 floor and walls
//   (mat:station), 1 roofs (mat:roof), 2 trusses, columns, window bars, lamps (mat:dark_metal),
//   3 windows and bulbs (mat:glass).
// - buffer_stop: 0 mat:buffer, 1 mat:dark_metal. signal: 0 mat:dark_metal, 1 the lamp (mat:signal_red or _green).
// - tree, tree_round: 0 mat:tree_trunk, 1 mat:tree_leaves (the autumn trees: mat:leaves_larch,
//   _orange, _red, _yellow). coin: mat:coin. hill: mat:grass (mat:grass_autumn, mat:snow).
// - tree_snow: 0 mat:tree_trunk, 1 mat:needles_snow, 2 mat:snow_cap. tree_bare: mat:bark.
// - cactus: mat:cactus. shrub: mat:shrub_dry. rock, mesa: mat:sandstone. dune: mat:sand.
// - peak: 0 mat:rock, 1 mat:snow.
// - arrow, arrow_left: flat, seen from both sides (mat:arrow). sleeper: mat:sleeper. rail: mat:rail.
// Pictures, each also "sprite:NAME":
// - liveries livery0–3 and the locomotive paints paint_night, paint_orange (128², the same layout);
//   the grounds grass, grass_autumn, snow and sand (tileable, 128²); ballast.
// - HUD icons (icon_pause, icon_camera, icon_brake, icon_left, icon_right, icon_weather, coin_icon),
//   speedometer and speedometer_needle.
// - menu icons, white on transparent for tinting, 128²: icon_lock, icon_back, icon_settings,
//   icon_store, icon_sound_on, icon_sound_off, icon_play, icon_check, icon_close, icon_exit,
//   icon_speed, icon_grip, icon_acceleration, icon_quality, icon_star, icon_palette, icon_train.
// - mode pictures in colour, 512 × 256: mode_passenger, mode_cargo, mode_coil, mode_oil.
// - level button faces, nine-slice with 40 px borders, 128²: level_open, level_locked; track
//   strips, 256 × 64: level_rail_open, level_rail_locked.
// Sounds: engine and rain (loops), horn, coin, crash; click is the engine's own.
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
