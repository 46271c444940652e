#pragma once
// What the level select knows about the levels: how many the build list holds ("Railway Track1",
// "Railway Track2", … up to the first number missing) and each level's title and one-line
// description, read from the level plans (assets/levels/*.json: the plan whose "scene" names the
// level's scene). Only those three keys of a plan are read. A level with no plan, or a plan with
// no title, reads "Level N" with no description; a plan that cannot be read is logged and left out.
#include <map>
#include <string>

/// The words shown for one level.
struct LevelWords {
    std::string title;        ///< short name
    std::string description;  ///< one line, or empty
};

/// Titles and descriptions of the levels, from their plans.
class LevelCatalog {
public:
    /// Reads the plans of a levels folder; a missing folder is an empty catalog.
    static LevelCatalog Read(const std::string& levelsDir);
    /// Reads the plans of the assets folder in use.
    static LevelCatalog Read();
    /// Levels in the build list: level n counts when every level from 1 to n is there.
    static int LevelCount();
    /// The scene of level n ("Railway Track" and the number).
    static std::string SceneOf(int level);

    /// Title and description of level n.
    LevelWords Of(int level) const;
    /// Plans read.
    int planned() const { return static_cast<int>(byScene_.size()); }

private:
    std::map<std::string, LevelWords> byScene_;
};
