/*
 * Builds a whole menu scene as JSON and drives it for tests. The scene has three root objects
 * (manager, canvas and showroom) that refer to each other by path strings, so a renamed or moved
 * object must be changed in every string that names it. MenuTest loads the JSON into its world,
 * then steers it with queued input and stepped frames. MenuFolder writes the same JSON to a
 * temporary assets folder with a build list, level scenes and a button prefab, which the grid form
 * of the menu needs. Both routes register the textures before the scene is loaded.
 */
#include "menu_fixture.h"

#include <unistd.h>

#include <fstream>

#include "engine/input/input.h"
#include "engine/render/texture.h"
#include "engine/scene/path_resolver.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/rect_transform.h"

namespace menutest {
namespace {
// Keys in extra are written over the base object one by one, so a "name" in extra would replace
// the argument.
json Obj(const std::string& name, json extra = json::object()) {
    json o = {{"name", name}};
    for (auto it = extra.begin(); it != extra.end(); ++it) o[it.key()] = it.value();
    return o;
}
// Writes "active" last, so it wins over an "active" the caller put in extra; extra is a copy, so
// the caller's object is unchanged.
json Hidden(const std::string& name, json extra = json::object()) {
    extra["active"] = false;
    return Obj(name, std::move(extra));
}
// A centred element of the given size at an offset from its parent's centre.
json Rect(float x, float y, float w, float h) {
    // A JSON brace list becomes an object when each element is a pair starting with a string.
    // Pairs of numbers such as {0.5, 0.5} fail that test and stay arrays.
    return {{"anchorMin", {0.5, 0.5}}, {"anchorMax", {0.5, 0.5}}, {"anchoredPosition", {x, y}}, {"sizeDelta", {w, h}}};
}
// A null arg leaves the key out. Zero is not null, so the call for train 0 still carries "arg": 0.
json Call(const std::string& method, json arg = nullptr) {
    json b = {{"target", path::kMenu}, {"component", "UIManager"}, {"call", method}};
    if (!arg.is_null()) b["arg"] = arg;
    return b;
}
json Clickable(const std::string& name, json rect, json calls, json extraComponents = json::array(),
               json children = json::array()) {
    // Image is component 0 and Button component 1, with the extras after them; LevelGroup reaches
    // the button by index 1, so this order must hold.
    json comps = {{{"type", "Image"}}, {{"type", "Button"}, {"onClick", calls}}};
    for (auto& c : extraComponents) comps.push_back(c);
    return Obj(name, {{"rect", rect}, {"components", comps}, {"children", children}});
}
// Pictures and labels let pointers through to the button or panel under them.
json WithImage(const std::string& name, json imageFields = json::object()) {
    // These two keys are set after the caller's fields, so a caller can add "imageType" or
    // "enabled" but cannot make the picture catch pointers.
    imageFields["type"] = "Image";
    imageFields["raycastTarget"] = false;
    return Obj(name, {{"components", {imageFields}}});
}
json WithText(const std::string& name, const std::string& text = "") {
    return Obj(name, {{"components", {{{"type", "Text"}, {"text", text}, {"raycastTarget", false}}}}});
}

// The position is the mode index, used for the group objects, for path::Group and for
// levels_as_modes alike. Reordering the names renumbers the modes: index 3 is the group whose
// progress is kept under "level_oil".
const char* kModeNames[] = {"Passenger", "Cargo", "Coil", "Oil"};

// The flag makes this once per process, so every menu built may call it. Eight textures of each
// kind are registered, which covers shapes with up to 8 liveries.
void RegisterArt() {
    static bool done = false;
    if (done) return;
    done = true;
    for (int i = 0; i < 8; ++i) {
        // The index is captured by value because the generator can run after the loop has ended.
        // Body textures vary in red and bogie textures in green: index 3 gives (0.3, 0.2, 0.9) and
        // (0.9, 0.3, 0.2).
        rr::RegisterTextureGenerator(BodyLivery(i), [i] { return Texture(2, 2, Color{0.1f * i, 0.2f, 0.9f, 1}); });
        rr::RegisterTextureGenerator(BogieLivery(i), [i] { return Texture(2, 2, Color{0.9f, 0.1f * i, 0.2f, 1}); });
    }
    for (const char* s : {"menu_test_locked", "menu_test_played", "menu_test_stairs_on", "menu_test_stairs_off"})
        rr::RegisterTextureGenerator(s, [] { return Texture(2, 2, Color{}); });
}

// Shared by placed buttons and the prefab, so both kinds look up the same children relative to
// themselves. The select_ and unlock_ objects are left out because they live elsewhere in the
// scene; a placed button gets them from LevelGroup, a grid's button through its LevelGrid.
json LevelButtonFields() {
    return {{"type", "LevelBtn"},
            {"level_number", "./Number"},
            {"lockimg", "./Lock"},
            {"mainparent", "."},
            {"stairsimg", "./Stairs"},
            {"lockedsprite", "sprite:menu_test_locked"},
            {"unlockplayed", "sprite:menu_test_played"},
            {"unlockedstairs", "sprite:menu_test_stairs_on"},
            {"lockedstairs", "sprite:menu_test_stairs_off"}};
}

json LevelGroup(int mode, const MenuShape& shape) {
    json mark = {{"type", "LevelSelectionMark"}, {"mark", path::kRing}};
    if (shape.grid) {
        // The group starts without children here, since a LevelGrid refuses objects of its own at
        // load.
        json grid = {{"type", "LevelGrid"}, {"select_", path::kContinue}, {"unlock_", path::kLockedNotice}};
        return Obj(kModeNames[mode], {{"components", {grid, mark}}});
    }
    const int levels = shape.levels;
    json buttons = json::array();
    for (int p = 0; p < levels; ++p) {
        json level = LevelButtonFields();
        level["select_"] = path::kContinue;
        level["unlock_"] = path::kLockedNotice;
        // Buttons are 200 wide at steps of 250, leaving gaps of 50: p = 0 sits at x = -750 and p =
        // 5 at x = 500. Names and numbers count from 1.
        json b =
            Clickable("Level" + std::to_string(p + 1), Rect(-750.0f + 250.0f * p, 0, 200, 200), json::array(), {level},
                      {WithText("Number", std::to_string(p + 1)), WithImage("Lock"), WithImage("Stairs")});
        // Scene data may leave a button switched off; the level look switches it back on.
        b["components"][1]["interactable"] = false;
        buttons.push_back(b);
    }
    return Obj(kModeNames[mode], {{"components", {mark}}, {"children", buttons}});
}

// The card about the chosen level.
json LevelCard() {
    // The "./" paths must match the child names below; note that "title" points to the child
    // called Name.
    json details = {{"type", "LevelDetails"},
                    {"heading", "./Heading"},
                    {"title", "./Name"},
                    {"description", "./Description"},
                    {"progress", "./Progress"}};
    return Obj("Card",
               {{"components", {details}},
                {"children", {WithText("Heading"), WithText("Name"), WithText("Description"), WithText("Progress")}}});
}

// What MenuFolder writes as the level button prefab.
json LevelButtonPrefab() {
    json title = WithText("Title");
    // WithText makes a single component, so index 0 is the text. The colour is a known constant so
    // that tests can tell an open level's title from a greyed one.
    title["components"][0]["color"] = {kTitleColour.r, kTitleColour.g, kTitleColour.b, kTitleColour.a};
    json done = Hidden("Done", {{"components", {{{"type", "Image"}, {"raycastTarget", false}}}}});
    return Obj(
        "LevelButton",
        {{"rect", Rect(0, 0, 120, 120)},
         {"components", {{{"type", "Image"}}, {{"type", "Button"}, {"interactable", false}}, LevelButtonFields()}},
         {"children", {WithText("Number", "0"), WithImage("Lock"), WithImage("Stairs"), title, done}}});
}

json ShowroomPanel(const MenuShape& shape) {
    json trainButtons = json::array();
    for (size_t t = 0; t < shape.trains.size(); ++t) {
        const int i = static_cast<int>(t);
        // The glow starts on train 0, in step with the TrainSelectionImg that Manager hands to the
        // UIManager.
        json glow = WithImage("Glow", {{"enabled", i == 0}});
        json button = {{"type", "TrainSelectionButton"},
                       {"LockImage", "./Lock"},
                       {"selectionImage", "./Glow"},
                       {"uIManager", path::kMenu}};
        trainButtons.push_back(Clickable("T" + std::to_string(i), Rect(-750.0f + 250.0f * i, -300, 200, 150),
                                         {Call("TrainSelectionBtn", i)}, {button}, {WithImage("Lock"), glow}));
    }
    json content = Obj("Content", {{"children", trainButtons}});
    json scroll = Obj("Scroll", {{"children", {Obj("Viewport", {{"children", {content}}})}}});
    json notice = Hidden("NotEnough", {{"components", {{{"type", "panel_loading"}, {"bar", "./Bar"}}}},
                                       {"children", {WithImage("Bar", {{"imageType", "Filled"}})}}});
    // Title comes before Scroll so that Scroll is child 1, which the walk down to the train
    // buttons relies on. Select and Buy fill the same rectangle, so a tap on either path presses
    // the same point and the one that is showing must take it.
    return Hidden(
        "TrainSelection",
        {{"children",
          {WithText("Title", "Trains"), scroll, Clickable("Select", Rect(600, 300, 200, 100), {Call("selectTrainBtn")}),
           Clickable("Buy", Rect(600, 300, 200, 100), {Call("TrainPurchaseBtn")}), WithText("Price"),
           WithImage("Speed"), WithImage("Grip"), WithImage("Accel"), WithText("Coins"), notice}}});
}

json Canvas(const MenuShape& shape) {
    json groups = json::array();
    for (int m = 0; m < 4; ++m) groups.push_back(LevelGroup(m, shape));
    groups.push_back(LevelCard());
    groups.push_back(Hidden("Continue"));
    groups.push_back(Hidden("LockedNotice"));
    groups.push_back(Obj("Ring", {{"rect", Rect(0, 400, 50, 50)}, {"components", {{{"type", "Image"}}}}}));
    json markers = json::array();
    // Q1 starts lit because Manager names it as the current QualitySelectionImg.
    for (int q = 0; q < 4; ++q) markers.push_back(WithImage("Q" + std::to_string(q), {{"enabled", q == 1}}));
    json canvas = {{{"type", "Canvas"}}};
    if (shape.grid) canvas.push_back({{"type", "UiNavigation"}});
    // MainMenu is the one panel built active. The level groups are active themselves but sit in a
    // switched-off panel, so they first come alive when LevelSelection is shown.
    return Obj("Canvas",
               {{"components", canvas},
                {"children",
                 {Obj("MainMenu", {{"children", {WithText("Coins")}}}), Hidden("ModeSelection"),
                  Hidden("LevelSelection", {{"children", groups}}),
                  Hidden("Loading", {{"children", {WithImage("Filler", {{"imageType", "Filled"}})}}}), Hidden("Store"),
                  Hidden("Setting", {{"children", markers}}), Hidden("Exit"), ShowroomPanel(shape)}}});
}

json Showroom(const MenuShape& shape) {
    json models = json::array(), views = json::array(), extras = json::array();
    json bodyTextures = json::array(), bogieTextures = json::array();
    for (int l = 0; l < shape.liveries; ++l) {
        bodyTextures.push_back("tex:" + BodyLivery(l));
        bogieTextures.push_back("tex:" + BogieLivery(l));
    }
    for (size_t t = 0; t < shape.trains.size(); ++t) {
        const int i = static_cast<int>(t);
        json bodies = {"mat:" + BodyMaterial(i)}, bogies = {"mat:" + BogieMaterial(i)};
        // The gap is last in one list and first in the other: train 2 gets [body2, null] and
        // [null, bogie2]. Code that stops at a null, or reads just the first entry, is caught by
        // one of them.
        if (shape.holes) {
            bodies.push_back(nullptr);
            bogies.insert(bogies.begin(), nullptr);
        }
        models.push_back(Obj("M" + std::to_string(i), {{"components",
                                                        {{{"type", "color_manager"},
                                                          {"train_materials", bodies},
                                                          {"new_texture", bodyTextures},
                                                          {"Boggy_materials", bogies},
                                                          {"Boggy_texture", bogieTextures}}}}}));
        // Each viewpoint differs in place and turn, so a test can tell which one the camera took:
        // train 2 gives x = 20 and a turn of 40.
        views.push_back(Obj("V" + std::to_string(i),
                            {{"transform", {{"position", {10.0f * i, 2, -5}}, {"rotation", {10, 20.0f * i, 0}}}}}));
        extras.push_back(Hidden("E" + std::to_string(i)));
    }
    return Obj("Showroom", {{"children",
                             {Obj("Models", {{"children", models}}), Obj("Views", {{"children", views}}),
                              Obj("Extras", {{"children", extras}}),
                              Obj("Camera", {{"components", {{{"type", "StoreCamera"}}}}})}}});
}

json Manager(const MenuShape& shape) {
    json trainsList = json::array(), camPos = json::array(), extras = json::array(), rows = json::array();
    for (size_t t = 0; t < shape.trains.size(); ++t) {
        const std::string i = std::to_string(t);
        // The per-train lists are indexed alike, so a hole is a null entry and not a shorter list.
        // With six trains, index 5 has no viewpoint and no extra object but keeps its model and
        // its row.
        const bool hole = shape.holes && t + 1 == shape.trains.size();
        trainsList.push_back("/Showroom/Models/M" + i);
        camPos.push_back(hole ? json(nullptr) : json("/Showroom/Views/V" + i));
        extras.push_back(hole ? json(nullptr) : json("/Showroom/Extras/E" + i));
        const TrainsStore& r = shape.trains[t];
        rows.push_back({{"isLocked", r.isLocked},
                        {"selectionIndex", r.selectionIndex},
                        {"price", r.price},
                        {"speed", r.speed},
                        {"Acceleration", r.Acceleration},
                        {"Grip", r.Grip}});
    }
    json coins = {std::string(path::kMain) + "/Coins", std::string(path::kShowroom) + "/Coins"};
    // The gap goes between the two labels, so the showroom's label is reached only by code that
    // carries on past a null.
    if (shape.holes) coins.insert(coins.begin() + 1, nullptr);
    json groups = json::array(), markers = json::array();
    for (int m = 0; m < 4; ++m) groups.push_back(path::Group(m));
    for (int q = 0; q < 4; ++q) markers.push_back(std::string(path::kSetting) + "/Q" + std::to_string(q));
    json ui = {{"type", "UIManager"},
               {"mainmenu", path::kMain},
               {"modeselection", path::kModes},
               {"levelSelection", path::kLevels},
               {"loading", path::kLoading},
               {"store", path::kStore},
               {"setting", path::kSetting},
               {"exit", path::kExit},
               {"trainSelection", path::kShowroom},
               {"trainSelectionbtn", path::kSelect},
               {"trainPurchasebtn", path::kBuy},
               {"storeCamera", "/Showroom/Camera"},
               {"trainsList", trainsList},
               {"trainsCamPos", camPos},
               {"trains", rows},
               {"price", path::kPrice},
               {"speed", std::string(path::kShowroom) + "/Speed"},
               {"grip", std::string(path::kShowroom) + "/Grip"},
               {"acceleration", std::string(path::kShowroom) + "/Accel"},
               {"loadingfiller", path::kFiller},
               {"coinstext", coins},
               {"TrainSelectionImg", path::TrainButton(0) + "/Glow"},
               {"QualitySelectionImgs", markers},
               {"QualitySelectionImg", std::string(path::kSetting) + "/Q1"},
               {"buttons_", extras},
               {"levels_as_modes", groups},
               {"notEnoughCoins", path::kNotEnough}};
    return Obj("Menu", {{"components", {ui}}});
}
}  // namespace

// Each stat column rises from row to row. Rows 0 and 5 hold three different stats, so they are the
// ones to use for telling the bars apart.
std::vector<TrainsStore> ShowroomTable() {
    return {
        {false, 0, 0, 0.45f, 0.50f, 0.55f},   {true, 1, 300, 0.55f, 0.55f, 0.60f},
        {true, 2, 600, 0.60f, 0.65f, 0.65f},  {true, 3, 1000, 0.70f, 0.75f, 0.70f},
        {true, 4, 1500, 0.80f, 0.80f, 0.75f}, {true, 5, 2500, 0.95f, 0.90f, 0.85f},
    };
}

std::string BodyLivery(int livery) { return "menu_test_body_livery" + std::to_string(livery); }
std::string BogieLivery(int livery) { return "menu_test_bogie_livery" + std::to_string(livery); }
std::string BodyMaterial(int train) { return "menu_test_body" + std::to_string(train); }
std::string BogieMaterial(int train) { return "menu_test_bogie" + std::to_string(train); }

namespace path {
std::string TrainButton(int t) { return std::string(kShowroom) + "/Scroll/Viewport/Content/T" + std::to_string(t); }
// The mode indexes the name table unchecked, so it must be 0 to 3.
std::string Group(int mode) { return std::string(kLevels) + "/" + kModeNames[mode]; }
std::string LevelButton(int mode, int p) { return Group(mode) + "/Level" + std::to_string(p + 1); }
}  // namespace path

// Registers the art first, because the JSON names textures that must have a generator by the time
// it is loaded.
json MenuScene(const MenuShape& shape) {
    RegisterArt();
    return {{"objects", {Manager(shape), Canvas(shape), Showroom(shape)}}};
}

void MenuTest::Load(const MenuShape& shape) {
    std::vector<std::string> errors;
    bool ok = rr::LoadSceneJson(MenuScene(shape), "menu.json", errors);
    std::string all;
    // The messages are joined so that one failed run shows all of them. A failed ASSERT leaves
    // just this function; the caller carries on.
    for (auto& e : errors) all += e + "\n";
    ASSERT_TRUE(ok) << all;
}

void MenuTest::Start(const MenuShape& shape) {
    Load(shape);
    Frames(1);
}

bool MenuTest::Exists(const std::string& p) {
    std::string err;
    return rr::ResolvePath(p, nullptr, nullptr, err) != nullptr;
}

GameObject* MenuTest::Obj(const std::string& p) {
    std::string err;
    GameObject* g = rr::ResolvePath(p, nullptr, nullptr, err);
    // A gtest ASSERT cannot be used in a function that returns a value, so a bad path stops here
    // through RR_ASSERT. Within MenuTest this member hides the JSON builder of the same name.
    RR_ASSERT(g, "test menu has no " + p + ": " + err);
    return g;
}

void MenuTest::Back() {
    Input::QueueKey(Key::Escape, true);
    Frames(1);
    Input::QueueKey(Key::Escape, false);
    Frames(1);
}

void MenuTest::Tap(const std::string& p) {
    // The point is worked out once, before the press, so the release lands there even if the press
    // moves or hides the element. Input goes to the screen point and not to the object, so
    // whatever covers it gets the tap.
    const Vec2 at = RectTransform::ScreenRectOf(Obj(p)).center();
    Input::QueuePointer(0, PointerPhase::Down, at);
    Frames(1);
    Input::QueuePointer(0, PointerPhase::Up, at);
    Frames(1);
}

MenuFolder::MenuFolder(int levels, const MenuShape& shape) {
    namespace fs = std::filesystem;
    // The process id and test name keep parallel runs apart. Two folders in one test share this
    // path, so the first must be destroyed before the second is made. There must be a running
    // test, since its name is read here.
    dir = fs::temp_directory_path() / ("rr_menu_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir / "scenes");
    json build = {{"scenes", {"Boot", "Menu"}}};
    // Each temporary stream is closed at the end of its statement, so the files are complete
    // before the build list is read below.
    std::ofstream(dir / "scenes/Boot.json") << json{{"objects", {{{"name", "BootRoot"}}}}}.dump();
    std::ofstream(dir / "scenes/Menu.json") << MenuScene(shape).dump();
    for (int i = 1; i <= levels; ++i) {
        std::string name = "Railway Track" + std::to_string(i);
        build["scenes"].push_back(name);
        std::ofstream(dir / "scenes" / (name + ".json"))
            << json{{"objects", {{{"name", "Level" + std::to_string(i)}}}}}.dump();
    }
    std::ofstream(dir / "build.json") << build.dump();
    fs::create_directories(dir / "prefabs");
    RegisterArt();
    std::ofstream(dir / "prefabs/LevelButton.json") << LevelButtonPrefab().dump();
    // LoadBuildList takes no path and reads build.json from the asset folder, so the folder has to
    // be set first.
    rr::SetAssetDir(dir.string());
    std::string err;
    RR_ASSERT(SceneManager::LoadBuildList(err), err);
    SceneManager::Install();
}

// The text is written as given, so a test can plant broken JSON. The levels folder is made on the
// first call; without one it does not exist.
void MenuFolder::Plan(const std::string& file, const std::string& text) const {
    std::filesystem::create_directories(dir / "levels");
    std::ofstream(dir / "levels" / file) << text;
}

MenuFolder::~MenuFolder() {
    // The asset folder is switched before the files are deleted, so it does not go on naming a
    // removed directory.
    rr::SetAssetDir("");
    std::filesystem::remove_all(dir);
}
}  // namespace menutest
