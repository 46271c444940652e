#pragma once
// The faces of the level buttons: rounded tiles that stretch cleanly as nine-slice sprites (their
// middle rows and columns are plain), and a short strip of track that decorates each button.
#include <string>
#include <vector>

#include "engine/render/texture.h"

namespace art {
/// Side of a level tile, texels; its corners and lip stay inside kLevelTileBorder of each edge.
constexpr int kLevelTileSize = 128, kLevelTileBorder = 40;
/// Size of the track strip under a level button, texels.
constexpr int kLevelRailWidth = 256, kLevelRailHeight = 64;

/// Names: "level_open", "level_locked" (tiles), "level_rail_open", "level_rail_locked" (strips).
std::vector<std::string> LevelTileNames();
/// A level tile or strip by name; an unknown name gives an empty (transparent) tile.
Texture MakeLevelTile(const std::string& name);
}  // namespace art
