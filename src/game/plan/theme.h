#pragma once
// A scenery theme, assets/themes/NAME.json: the ground, the prefabs scattered as trees, groves and
// hills, and the sun, ambient light, fog and sky. The look lives in the file; this reads and
// checks it, and messages name the theme file and the pointer of the value.
//
//   {"ground": "mat:ground", "trees": ["Tree"], "groves": ["TreeRound"], "hills": ["Hill"],
//    "light": {"intensity": 1.1, "color": "#fff4e0", "rotation": [50, -30, 0]},
//    "ambientLight": [0.45, 0.5, 0.6], "fog": true, "fogColor": "#c8d8e8", "fogDensity": 0.002,
//    "skybox": "mat:sky"}
#include <string>
#include <vector>

#include "engine/reflect/load_context.h"

namespace plan {
/// A theme as its file gives it; JSON values go into the scene as they are.
struct Theme {
    std::string name, file;
    std::string ground;                             ///< the ground's material ("mat:…")
    std::vector<std::string> trees, groves, hills;  ///< prefab names
    rr::json lightIntensity, lightColor, lightRotation;
    rr::json ambientLight, fog, fogColor, fogDensity;  ///< null where the theme leaves them out
    std::string skybox;                                ///< the level's own sky ("mat:…")
};

/// Reads assets/themes/NAME.json; false with messages naming the file (or, for a theme that does
/// not exist, naming `usedAt`, where the plan asks for it).
bool LoadTheme(const std::string& name, const std::string& usedAt, Theme& out, std::vector<std::string>& errors);
}  // namespace plan
