#pragma once
// A small menu for the menu tests, built from scene data the way the menu scene is: the panels on a
// canvas, the mode groups of level buttons with a highlight ring (placed in the scene, or made by a
// LevelGrid from a MenuFolder's build list and button prefab), the level card, the showroom panel with its train
// buttons (child 1 → child 0 → child 0 of the panel), select and buy buttons, price, stat bars and a
// "not enough coins" notice, and outside the canvas the showroom's trains with their liveries,
// viewpoints, per-train objects and camera.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/carried_state_guard.h"
#include "engine/core/game_object.h"
#include "engine/reflect/load_context.h"
#include "engine/world/world.h"
#include "game/menu/trains_store.h"
#include "game/menu/ui_manager.h"

namespace menutest {
using rr::json;

/// The six showroom trains: owned train 0, then trains of rising price and stats.
std::vector<TrainsStore> ShowroomTable();

/// The shape of a generated menu.
struct MenuShape {
    std::vector<TrainsStore> trains = ShowroomTable();  ///< the showroom table
    int levels = 6;                                     ///< level buttons placed in each mode's group
    /// Each mode's group is a LevelGrid that makes its buttons from the build list (a MenuFolder must
    /// be in place), instead of `levels` buttons placed in the scene; the canvas takes arrow keys.
    bool grid = false;
    int liveries = 3;    ///< livery textures per showroom train
    bool holes = false;  ///< empty entries in buttons_, trainsCamPos, coinstext and the liveries' materials
};

/// Scene data of a generated menu.
json MenuScene(const MenuShape& shape = {});

/// Body and bogie livery textures and the showroom trains' materials (registered on first use).
std::string BodyLivery(int livery);
std::string BogieLivery(int livery);
std::string BodyMaterial(int train);
std::string BogieMaterial(int train);

/// Scene paths of the generated menu.
namespace path {
inline const char* kMenu = "/Menu";
inline const char* kMain = "/Canvas/MainMenu";
inline const char* kModes = "/Canvas/ModeSelection";
inline const char* kLevels = "/Canvas/LevelSelection";
inline const char* kLoading = "/Canvas/Loading";
inline const char* kStore = "/Canvas/Store";
inline const char* kSetting = "/Canvas/Setting";
inline const char* kExit = "/Canvas/Exit";
inline const char* kShowroom = "/Canvas/TrainSelection";
inline const char* kSelect = "/Canvas/TrainSelection/Select";
inline const char* kBuy = "/Canvas/TrainSelection/Buy";
inline const char* kPrice = "/Canvas/TrainSelection/Price";
inline const char* kNotEnough = "/Canvas/TrainSelection/NotEnough";
inline const char* kFiller = "/Canvas/Loading/Filler";
inline const char* kContinue = "/Canvas/LevelSelection/Continue";
inline const char* kLockedNotice = "/Canvas/LevelSelection/LockedNotice";
inline const char* kRing = "/Canvas/LevelSelection/Ring";
inline const char* kCard = "/Canvas/LevelSelection/Card";
/// The train button of train t.
std::string TrainButton(int t);
/// Mode m's level group ("Passenger", "Cargo", "Coil", "Oil").
std::string Group(int mode);
/// Level button p (0-based) of mode m's group: "Level" and p + 1.
std::string LevelButton(int mode, int p);
}  // namespace path

/// A world holding one generated menu.
class MenuTest : public ::testing::Test {
protected:
    /// Builds the menu into the world; fails the test on any scene-data error.
    void Load(const MenuShape& shape = {});
    /// Builds the menu and runs its first frame.
    void Start(const MenuShape& shape = {});
    /// Throws the current scene away (for case tables).
    void Unload() { world.UnloadCurrentScene(); }
    /// True when a scene path names exactly one object.
    bool Exists(const std::string& path);
    /// The object at a scene path (asserts it exists).
    GameObject* Obj(const std::string& path);
    /// The first component of type T on the object at a path.
    template <class T>
    T* Get(const std::string& path) {
        T* c = Obj(path)->GetComponent<T>();
        EXPECT_NE(c, nullptr) << path;
        return c;
    }
    /// The object's own active flag.
    bool Shown(const std::string& path) { return Obj(path)->activeSelf(); }
    /// The menu's manager.
    UIManager* Menu() { return Get<UIManager>(path::kMenu); }
    /// Frames of 1/60 s.
    void Frames(int n) { world.RunFrames(n); }
    /// Real seconds of 1/60 s frames.
    void Seconds(double s) { world.RunSeconds(s); }
    /// Presses and releases the back key, a frame each.
    void Back();
    /// Presses and releases a pointer on the centre of an element, a frame each.
    void Tap(const std::string& path);

    rrtest::CarriedStateGuard carried;  // before the world: reset before it is built and after it is gone
    World world;
};

/// A temporary assets folder with a build list: Boot, the generated Menu, then tiny level scenes
/// "Railway Track1" to "Railway Track<levels>"; and a level button prefab "LevelButton" like the
/// game's (its sprites those of the placed buttons, its button switched off, a `Title` text in
/// kTitleColour and a hidden `Done` mark).
class MenuFolder {
public:
    explicit MenuFolder(int levels, const MenuShape& shape = {});
    ~MenuFolder();
    /// Writes a file of the levels folder (a level plan, or anything else).
    void Plan(const std::string& file, const std::string& text) const;
    std::filesystem::path dir;
};

/// The colour of the test prefab's title text.
inline const Color kTitleColour{0.9f, 0.8f, 0.7f, 1};
}  // namespace menutest
