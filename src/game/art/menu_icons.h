#pragma once
// The menu's icons: white shapes on transparent, kIconSize square, drawn with the distance-function
// painter like the HUD's, so the UI can tint them to any colour.
#include <string>
#include <vector>

#include "engine/render/texture.h"

namespace art {
/// Names of the menu icons, in a fixed order ("icon_lock", "icon_back", … "icon_train").
std::vector<std::string> MenuIconNames();
/// A menu icon by name; an unknown name gives an empty (transparent) picture.
Texture MakeMenuIcon(const std::string& name);
}  // namespace art
