#pragma once
// The game's procedural art, registered by name with the engine's asset tables when the program
// starts: "mesh:locomotive", "tex:livery2", "clip:horn" and the rest are made on first use, from
// code alone, the same on every run.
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
