/*
 * Reads the level plan files into a map from scene name to title and description, and looks these
 * words up by level number. Read logs and skips an unusable file, so one bad plan doesn't cost the
 * others. SceneOf links the parts: the name it builds is the map key in Of and the entry
 * LevelCount looks for in the build list.
 */
#include "game/menu/level_catalog.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"

namespace {
namespace fs = std::filesystem;

// The string under `key`, or empty; anything else there is logged.
std::string StringAt(const nlohmann::json& plan, const char* key, const std::string& file) {
    auto it = plan.find(key);
    if (it == plan.end()) return "";
    if (it->is_string()) return it->get<std::string>();
    Debug::LogError("level plan " + file + ": \"" + key + "\" is not a string");
    return "";
}
}  // namespace

LevelCatalog LevelCatalog::Read(const std::string& levelsDir) {
    LevelCatalog out;
    std::error_code ec;
    std::vector<fs::path> files;
    // Because an error code is passed, a missing directory gives no entries instead of an
    // exception, and the catalog stays empty.
    for (const auto& e : fs::directory_iterator(levelsDir, ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    // Plan files are numbered; reading them in order makes a doubled scene keep its first plan.
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files) {
        const std::string file = path.filename().string();
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // The false argument turns off parse exceptions; malformed text gives a discarded value,
        // which the next test catches.
        nlohmann::json plan = nlohmann::json::parse(text.str(), nullptr, false);
        if (!in || plan.is_discarded() || !plan.is_object()) {
            Debug::LogError("level plan " + file + " cannot be read as a JSON object");
            continue;
        }
        const std::string scene = StringAt(plan, "scene", file);
        if (scene.empty()) {
            Debug::LogError("level plan " + file + " names no \"scene\"");
            continue;
        }
        LevelWords words{StringAt(plan, "title", file), StringAt(plan, "description", file)};
        // emplace keeps an existing entry, so a later plan for the same scene is only logged.
        if (!out.byScene_.emplace(scene, std::move(words)).second)
            Debug::LogError("level plan " + file + " is a second plan for '" + scene + "'");
    }
    return out;
}

LevelCatalog LevelCatalog::Read() { return Read(rr::AssetDir() + "/levels"); }

int LevelCatalog::LevelCount() {
    const auto& list = SceneManager::buildList();
    const std::set<std::string> scenes(list.begin(), list.end());
    // Counting stops at the first gap: with the scenes of levels 1, 2 and 4 listed, the result is
    // 2.
    int n = 0;
    while (scenes.count(SceneOf(n + 1))) ++n;
    return n;
}

std::string LevelCatalog::SceneOf(int level) { return "Railway Track" + std::to_string(level); }

LevelWords LevelCatalog::Of(int level) const {
    LevelWords words;
    auto it = byScene_.find(SceneOf(level));
    if (it != byScene_.end()) words = it->second;
    // A level without a plan or title still gets a name, such as "Level 7"; its description may
    // stay empty.
    if (words.title.empty()) words.title = "Level " + std::to_string(level);
    return words;
}
