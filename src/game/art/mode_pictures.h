#pragma once
// The pictures of the four train modes for the menu: each mode's wagon seen from the side as the
// levels show it, standing on a piece of track, flat shaded in full colour on transparent.
#include <string>
#include <vector>

#include "engine/render/texture.h"

namespace art {
/// Size of a mode picture, texels.
constexpr int kModePictureWidth = 512, kModePictureHeight = 256;

/// Names of the mode pictures, in mode order: "mode_passenger", "mode_cargo", "mode_coil", "mode_oil".
std::vector<std::string> ModePictureNames();
/// A mode picture by name; an unknown name gives an empty (transparent) picture.
Texture MakeModePicture(const std::string& name);
}  // namespace art
