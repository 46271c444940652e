#pragma once
// The levels of the shipped build list, read from the engine's assets folder, so tests that cover
// every level follow the list as levels are added instead of counting them. It reads the file
// itself (no scene manager, no world), so a test program can call it while it registers its cases.
#include <cstddef>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/scene/scene_loader.h"

namespace rrtest {
/// The name every level scene starts with; the level number follows it.
inline constexpr const char* kLevelPrefix = "Railway Track";

/// The level number of a level scene's name ("Railway Track12" is 12), or 0 for any other scene.
inline int LevelNumber(const std::string& scene) {
    const std::string prefix = kLevelPrefix;
    if (scene.size() <= prefix.size() || scene.compare(0, prefix.size(), prefix) != 0) return 0;
    int n = 0;
    for (size_t i = prefix.size(); i < scene.size(); ++i) {
        if (scene[i] < '0' || scene[i] > '9' || n > 100000) return 0;
        n = n * 10 + (scene[i] - '0');
    }
    return scene[prefix.size()] == '0' ? 0 : n;
}

/// Every scene name of assets/build.json, in build order; empty when the file cannot be read.
inline std::vector<std::string> BuildListScenes() {
    std::ifstream in(rr::AssetDir() + "/build.json");
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    std::vector<std::string> out;
    if (j.is_discarded() || !j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) return out;
    for (const auto& s : j["scenes"])
        if (s.is_string()) out.push_back(s.get<std::string>());
    return out;
}

/// The level scenes of the build list ("Railway Track" and a number), in build order.
inline std::vector<std::string> BuildListLevels() {
    std::vector<std::string> out;
    for (const std::string& s : BuildListScenes())
        if (LevelNumber(s) > 0) out.push_back(s);
    return out;
}

/// A test name for a level scene: "Track12".
inline std::string LevelTestName(const std::string& scene) { return "Track" + std::to_string(LevelNumber(scene)); }
}  // namespace rrtest
