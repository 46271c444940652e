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
    std::string name;                 ///< the theme's name
    std::string file;                 ///< its file, for messages
    std::string ground;               ///< the ground's material ("mat:…")
    std::vector<std::string> trees;   ///< prefabs scattered singly beside the line
    std::vector<std::string> groves;  ///< prefabs placed in small clusters
    std::vector<std::string> hills;   ///< prefabs far from the line
    rr::json lightIntensity;          ///< the sun's intensity (null, as all below: left out)
    rr::json lightColor;              ///< the sun's colour
    rr::json lightRotation;           ///< the sun's Euler angles
    rr::json ambientLight;            ///< the ambient colour [r, g, b]
    rr::json fog;                     ///< fog on or off
    rr::json fogColor;                ///< the fog's colour
    rr::json fogDensity;              ///< the fog's density
    std::string skybox;               ///< the level's own sky ("mat:…")
};

/// Reads assets/themes/NAME.json; false with messages naming the file (or, for a theme that does
/// not exist, naming `usedAt`, where the plan asks for it).
bool LoadTheme(const std::string& name, const std::string& usedAt, Theme& out, std::vector<std::string>& errors);
}  // namespace plan
