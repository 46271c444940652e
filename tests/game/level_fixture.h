#pragma once
// A small level for the level-play tests, built from scene data the way a level file is: a main
// line with a branch at a junction point, a roster of trains (locomotive and two wagons each, a
// wagon holder with the four mode sets, camera views), the driving HUD, the level flow controller
// with its panels and weather, a sun and coin groups.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/carried_state_guard.h"
#include "engine/core/game_object.h"
#include "engine/reflect/load_context.h"
#include "engine/world/world.h"

namespace leveltest {
using rr::json;

/// Counts its object's activations; placed on camera views and effect objects.
class ActivationProbe : public Behaviour {
public:
    int enables = 0;
    int disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

/// The shape of a generated level.
struct LevelShape {
    int trains = 3;                        ///< trains in the roster
    int views = 3;                         ///< camera views per train
    std::vector<float> starts{20, 12, 4};  ///< follower start positions in scene data (absolute metres)
    bool particles = true;                 ///< the level has a particle toggle
    int counter = 0;                       ///< the weather counter in scene data
    bool driveFirst = false;               ///< the drive controller and HUD come before the roster, so
                                           ///< they are enabled before it sets the level up
};

/// Scene data of a generated level.
json LevelScene(const LevelShape& shape = {});

/// Names of the livery textures the generated levels use (registered on first use).
std::string LiveryName(int i);

/// A world holding one generated level.
class LevelTest : public ::testing::Test {
protected:
    void SetUp() override;
    /// Builds a level into the world; fails the test on any scene-data error.
    void Load(const LevelShape& shape = {});
    /// The object at a scene path (asserts it exists).
    GameObject* Obj(const std::string& path);
    /// The first component of type T on the object at a path.
    template <class T>
    T* Get(const std::string& path) {
        T* c = Obj(path)->GetComponent<T>();
        EXPECT_NE(c, nullptr) << path;
        return c;
    }
    /// Frames of 1/60 s.
    void Frames(int n) { world.RunFrames(n); }
    /// Real seconds of 1/60 s frames.
    void Seconds(double s) { world.RunSeconds(s); }

    rrtest::CarriedStateGuard carried;  // before the world: reset before it is built and after it is gone
    World world;
};

/// A temporary assets folder with a build list: Boot, Menu and generated levels "Railway Track1"…
class SceneFolder {
public:
    explicit SceneFolder(int levels, const LevelShape& shape = {});
    ~SceneFolder();
    std::filesystem::path dir;
};
}  // namespace leveltest
