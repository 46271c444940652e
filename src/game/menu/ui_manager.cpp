/*
 * Runs the menu: moving between panels, choosing mode, level and train, buying trains with coins,
 * and loading the level scene in a coroutine. Panels change by showing one object and hiding
 * another, and the back key does the same from a table. Choices live in static members and in
 * Util, where they outlast the menu object, while bought marks go to PlayerPrefs. Start settles
 * the train locks before it shows train 0, and Update then refreshes the coins and the purchase
 * state every frame.
 */
#include "game/menu/ui_manager.h"

#include <limits>
#include <string>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/prefs/player_prefs.h"
#include "engine/reflect/reflect.h"
#include "engine/render/material.h"
#include "engine/render/quality_settings.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_manager.h"
#include "game/ads/show_ads.h"
#include "game/menu/color_manager.h"
#include "game/menu/train_selection_button.h"
#include "game/progress/util.h"

// Being static, the choices hold when the menu scene is loaded again, except the train: Start
// selects train 0 each time.
int UIManager::mode_index = 0;
int UIManager::current_train = 0;
int UIManager::texture_index = 0;
bool UIManager::level_selection_on = false;
// True means sound is off, so the menu begins with sound on.
bool UIManager::sound_ = false;

namespace {
// Saved level progress is kept per mode, and the mode is the menu's choice.
rr::Registrar handModeToProgress([] { Util::currentMode = &UIManager::mode_index; });
}  // namespace

// Scene data binds to the quoted names, so a member can be renamed in code as long as its string
// stays the same.
RR_REFLECT(UIManager) {
    using T = UIManager;
    rr::Type<T>("UIManager")
        .base<Behaviour>()
        .field("mainmenu", &T::mainmenu)
        .field("modeselection", &T::modeselection)
        .field("levelSelection", &T::levelSelection)
        .field("loading", &T::loading)
        .field("store", &T::store)
        .field("setting", &T::setting)
        .field("exit", &T::exit)
        .field("trainSelection", &T::trainSelection)
        .field("trainSelectionbtn", &T::trainSelectionbtn)
        .field("trainPurchasebtn", &T::trainPurchasebtn)
        .field("storeCamera", &T::storeCamera)
        .field("trainsList", &T::trainsList)
        .field("trainsCamPos", &T::trainsCamPos)
        .field("trains", &T::trains)
        .field("price", &T::price)
        .field("speed", &T::speed)
        .field("grip", &T::grip)
        .field("acceleration", &T::acceleration)
        .field("currTrainPrice", &T::currTrainPrice)
        .field("currTrainIndex", &T::currTrainIndex)
        .field("loadingfiller", &T::loadingfiller)
        .field("coinstext", &T::coinstext)
        .field("TrainSelectionImg", &T::TrainSelectionImg)
        .field("QualitySelectionImgs", &T::QualitySelectionImgs)
        .field("QualitySelectionImg", &T::QualitySelectionImg)
        .staticField("current_train", &T::current_train)
        .staticField("mode_index", &T::mode_index)
        .field("buttons_", &T::buttons_)
        .staticField("texture_index", &T::texture_index)
        .staticField("level_selection_on", &T::level_selection_on)
        .field("levels_as_modes", &T::levels_as_modes)
        .staticField("sound_", &T::sound_)
        .field("notEnoughCoins", &T::notEnoughCoins)
        .method("playBtn", &T::playBtn)
        .method("modeBack", &T::modeBack)
        .method("modeSelectionBtn", &T::modeSelectionBtn)
        .method("levelBack", &T::levelBack)
        .method("LevelSelect", &T::LevelSelect)
        .method("BackTrainBtn", &T::BackTrainBtn)
        .method("selectTrainBtn", &T::selectTrainBtn)
        .method("SettingBtn", &T::SettingBtn)
        .method("SettingBack", &T::SettingBack)
        .method("storeBtn", &T::storeBtn)
        .method("storeBack", &T::storeBack)
        .method("mode_index_selection", &T::mode_index_selection)
        .method("levels_active_as_mode", &T::levels_active_as_mode)
        .method("level_selection", &T::level_selection)
        .method("SetQuality", &T::SetQuality)
        .method("sound_on", &T::sound_on)
        .method("sound_off", &T::sound_off)
        .method("oncross", &T::oncross)
        .method("openurl", &T::openurl)
        .method("clos_app", &T::clos_app)
        .method("SetTrainStore", &T::SetTrainStore)
        .method("TrainSelectionBtn", &T::TrainSelectionBtn)
        .method("TrainPurchaseBtn", &T::TrainPurchaseBtn)
        .method("change_train_texture", &T::change_train_texture)
        .method("SetCoins", &T::SetCoins)
        .routine("loadingScene", &T::loadingScene);
}

namespace {
// An unset reference is skipped, so a missing panel does not stop the rest of a switch.
void Show(const Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.get()) o->SetActive(on);
}

// An unset panel counts as hidden, so BackKey passes over it.
bool ShownSelf(const Ref<GameObject>& g) {
    GameObject* o = g.get();
    return o && o->activeSelf();
}

// Gives null both for an index outside the list and for an empty slot, so callers need a single
// test.
template <class T>
T* At(const std::vector<Ref<T>>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)].get() : nullptr;
}

// Takes a price off the balance, held at the 32-bit limits. The lowest int has no negation, so it
// is taken off in two parts.
void Spend(int price) {
    // The opposite of -2147483648 is 2147483648, one more than an int can hold, so 2147483647 and
    // then 1 are added.
    if (price == std::numeric_limits<int>::min()) {
        Util::AddCoins(std::numeric_limits<int>::max());
        Util::AddCoins(1);
        return;
    }
    Util::AddCoins(-price);
}

// Train 3 gives "Vehicle3". The purchase writes this key and the showroom refresh reads it, so
// both build it here.
std::string VehicleKey(int train) { return "Vehicle" + std::to_string(train); }

// Trains with a bought mark; train 0 is owned from the start and has none.
constexpr int kFirstMarkedTrain = 1;
// Both bounds are inclusive. A train outside 1 to 5 shows as owned by its lock key alone.
constexpr int kLastMarkedTrain = 5;
}  // namespace

// ---------------------------------------------------------------- lifecycle

void UIManager::OnEnable() { levels_active_as_mode(); }

void UIManager::Start() {
    // The flag is static, so code that sets it before the menu loads makes the menu open on the
    // level select. It is not cleared here.
    if (level_selection_on) {
        Show(mainmenu, false);
        Show(levelSelection, true);
    } else {
        Show(mainmenu, true);
        Show(levelSelection, false);
    }
    // A level may have left the world frozen (a win, a pause).
    Time::timeScale = 1;
    SetCoins();
    // Has to come before TrainSelectionBtn, which asks Util whether the train is locked; on a
    // first run the locks are not seeded until this call.
    SetTrainStore();
    TrainSelectionBtn(0);
    for (auto& b : buttons_) Show(b, false);
    if (GameObject* first = At(buttons_, 0)) first->SetActive(true);
}

void UIManager::Update() {
    if (Input::GetBackKeyDown()) BackKey();
    ShowroomRefresh();
}

void UIManager::BackKey() {
    // The first open panel of this list answers, and only it; the exit panel's answer is to quit.
    struct Step {
        // Pointers to members let one static table serve whichever UIManager is running; they are
        // applied through this.
        Ref<GameObject> UIManager::*panel;
        Ref<GameObject> UIManager::*opens;
        // True shows the next panel before hiding the current one; false does it the other way
        // round.
        bool opensFirst;
    };
    // Row order is the priority when several panels are shown. A null target marks the row that
    // quits.
    static const Step kSteps[] = {
        {&UIManager::mainmenu, &UIManager::exit, true},
        {&UIManager::levelSelection, &UIManager::modeselection, false},
        {&UIManager::modeselection, &UIManager::mainmenu, false},
        {&UIManager::trainSelection, &UIManager::levelSelection, false},
        {&UIManager::setting, &UIManager::mainmenu, false},
        {&UIManager::store, &UIManager::mainmenu, false},
        {&UIManager::exit, nullptr, false},
    };
    for (const Step& s : kSteps) {
        const Ref<GameObject>& panel = this->*s.panel;
        if (!ShownSelf(panel)) continue;
        if (!s.opens) {
            clos_app();
        } else if (s.opensFirst) {
            Show(this->*s.opens, true);
            Show(panel, false);
        } else {
            Show(panel, false);
            Show(this->*s.opens, true);
        }
        // Without this return the panel just opened could match a later row: leaving
        // levelSelection shows modeselection, and the next row would close that at once and land
        // on the main menu.
        return;
    }
}

// ---------------------------------------------------------------- navigation

void UIManager::playBtn() {
    Show(modeselection, true);
    Show(mainmenu, false);
}

void UIManager::modeBack() {
    Show(mainmenu, true);
    Show(modeselection, false);
}

void UIManager::modeSelectionBtn() {
    Show(levelSelection, true);
    Show(modeselection, false);
    // mode_index_selection only stores the mode, so the group shown so far may belong to an
    // earlier choice.
    levels_active_as_mode();
}

void UIManager::levelBack() {
    Show(modeselection, true);
    Show(levelSelection, false);
}

void UIManager::LevelSelect() {
    Show(trainSelection, true);
    Show(levelSelection, false);
    Debug::Log("level select" + std::to_string(Util::selectedlevel));
}

void UIManager::BackTrainBtn() {
    Show(levelSelection, true);
    Show(trainSelection, false);
}

void UIManager::selectTrainBtn() {
    // The coroutine waits before it starts loading, so the panel is shown here to cover that wait.
    Show(loading, true);
    Show(trainSelection, false);
    StartCoroutine(loadingScene());
}

void UIManager::SettingBtn() {
    Show(setting, true);
    Show(mainmenu, false);
}

void UIManager::SettingBack() {
    Show(mainmenu, true);
    Show(setting, false);
}

void UIManager::storeBtn() { Show(store, true); }

void UIManager::storeBack() {
    Show(mainmenu, true);
    Show(store, false);
}

// ---------------------------------------------------------------- choices and settings

void UIManager::mode_index_selection(int mode_number) {
    // Not checked here; a mode without a level group is reported when levels_active_as_mode looks
    // it up.
    mode_index = mode_number;
    Debug::Log("mode" + std::to_string(mode_number));
}

void UIManager::levels_active_as_mode() {
    // Every group is hidden first, so an unknown mode shows no levels rather than those of the
    // previous mode.
    for (auto& group : levels_as_modes) Show(group, false);
    GameObject* group = At(levels_as_modes, mode_index);
    if (!group) {
        Debug::LogError("the level selection has no level group for mode " + std::to_string(mode_index));
        return;
    }
    group->SetActive(true);
}

void UIManager::level_selection(int level_) {
    // Stored before the coroutine starts, because loadingScene builds the scene name from it.
    Util::selectedlevel = level_;
    StartCoroutine(loadingScene());
}

void UIManager::SetQuality(int index) {
    // Looked up before anything changes, so a bad index leaves both the quality level and the old
    // marker as they were.
    Image* marker = At(QualitySelectionImgs, index);
    if (!marker) {
        Debug::LogError("the settings have no quality marker " + std::to_string(index));
        return;
    }
    // The old marker goes off before the new one comes on, so choosing the current level again
    // still ends with its marker lit.
    if (Image* shown = QualitySelectionImg.get()) shown->SetEnabled(false);
    QualitySettings::SetQualityLevel(index);
    marker->SetEnabled(true);
    // Remembered so the next call knows which marker to put out; SettingsMarks also compares it
    // with the level in force.
    QualitySelectionImg = marker;
}

// Only the flag changes; stop_sound and SettingsMarks pick it up in their own Update.
void UIManager::sound_on() { sound_ = false; }

void UIManager::sound_off() { sound_ = true; }

// The menu's banner reset point; the ad placements hang their calls here.
void UIManager::oncross() { ShowAds::RefreshBanners(); }

void UIManager::openurl(std::string s) { Application::OpenURL(s); }

void UIManager::clos_app() { Application::Quit(); }

Routine UIManager::loadingScene() {
    // Counted in real time, so a timeScale of zero cannot stall it.
    co_await WaitForSecondsRealtime(1.5);
    Show(loading, true);
    // The level is read after the wait, so a selection changed in the meantime decides the scene.
    // Level 3 loads "Railway Track3", the naming that LevelCatalog also counts by.
    auto load = SceneManager::LoadSceneAsync("Railway Track" + std::to_string(Util::selectedlevel));
    while (!load->isDone) {
        if (Image* bar = loadingfiller.get()) bar->SetFillAmount(load->progress);
        co_await *load;
    }
}

// ---------------------------------------------------------------- showroom

void UIManager::SetTrainStore() {
    // The key reads 0 until it has been written, so the table's own locks are saved once; on later
    // starts the saved locks overwrite isLocked.
    if (PlayerPrefs::GetInt("setValues", 0) == 0) {
        for (const TrainsStore& row : trains) Util::SetTrain(row.isLocked ? 1 : 0, row.selectionIndex);
        // Without this mark each start would seed the locks again and lock the bought trains.
        PlayerPrefs::SetInt("setValues", 1);
    } else {
        Debug::Log("caling");
        for (TrainsStore& row : trains) row.isLocked = Util::GetTrain(row.selectionIndex);
    }
}

// The fallback is 0 even when the table is empty, so a caller still has to check the size before
// indexing trains.
int UIManager::ShowableTrain(int value) {
    if (value >= 0 && value < static_cast<int>(trains.size())) return value;
    Debug::LogError("the showroom has no train " + std::to_string(value) + "; showing train 0");
    return 0;
}

// Serves both a press on a train button and the redraw after a purchase, so all that depends on
// the train or its lock is set again here.
void UIManager::TrainSelectionBtn(int value) {
    value = ShowableTrain(value);
    current_train = value;
    Debug::Log("train index" + std::to_string(value));
    for (auto& b : buttons_) Show(b, false);
    if (GameObject* shown = At(buttons_, value)) shown->SetActive(true);
    // An empty table leaves nothing to show beyond the carried choice.
    const TrainsStore* row = value < static_cast<int>(trains.size()) ? &trains[static_cast<size_t>(value)] : nullptr;
    // Without a row the price becomes 0 instead of staying at the previous train's, while the
    // label and the bars below keep what they showed.
    currTrainPrice = row ? row->price : 0;
    if (StoreCamera* cam = storeCamera.get())
        if (GameObject* view = At(trainsCamPos, value)) cam->target = view->transform();
    if (row) {
        if (Text* label = price.get()) label->text = std::to_string(row->price);
        if (Image* bar = speed.get()) bar->SetFillAmount(row->speed);
        if (Image* bar = grip.get()) bar->SetFillAmount(row->Grip);
        if (Image* bar = acceleration.get()) bar->SetFillAmount(row->Acceleration);
    }
    currTrainIndex = value;
    // Asks Util rather than row->isLocked, which is only refreshed by SetTrainStore and would
    // still say locked right after a purchase.
    const bool locked = Util::GetTrain(value);
    Show(trainSelectionbtn, !locked);
    Show(trainPurchasebtn, locked);
    Util::TrainIndex = value;
}

void UIManager::TrainPurchaseBtn() {
    // A balance equal to the price is enough: 500 coins buy a train of 500 and leave 0.
    if (currTrainPrice > Util::GetCoins()) {
        Debug::Log("not enough price");
        // Restarted rather than just shown, so the notice's own timer starts over.
        Show(notEnoughCoins, false);
        Show(notEnoughCoins, true);
        return;
    }
    // currTrainIndex can also come from scene data, so it is range-checked before it picks the
    // lock to clear.
    const int train = ShowableTrain(currTrainIndex);
    Spend(currTrainPrice);
    Util::SetTrain(0, train);
    // Has to follow SetTrain: it reads the lock back to swap the purchase button for the select
    // button.
    TrainSelectionBtn(train);
    if (current_train < kFirstMarkedTrain || current_train > kLastMarkedTrain) return;
    PlayerPrefs::SetInt(VehicleKey(current_train), 1);
    // The bought mark is saved before the button is looked up, so a missing button costs only the
    // padlock's update and not the purchase.
    TrainSelectionButton* button = TrainButton(current_train);
    if (!button) {
        Debug::LogError("the showroom has no train button " + std::to_string(current_train));
        return;
    }
    // The button checks its padlock only in OnEnable, which does not run again while the panel
    // stays open, so the padlock is hidden from here.
    Show(button->LockImage, false);
}

void UIManager::change_train_texture(int index_) {
    GameObject* train = At(trainsList, current_train);
    color_manager* liveries = train ? train->GetComponent<color_manager>() : nullptr;
    if (!liveries) {
        // The choice is kept even though there is nothing here to paint.
        texture_index = index_;
        Debug::LogError("showroom train " + std::to_string(current_train) + " has no liveries");
        return;
    }
    // A set of materials needs a texture for the livery; an empty set needs none.
    auto covers = [index_](const auto& materials, const auto& textures) {
        // With 3 textures and some materials, indexes 0 to 2 pass and 3 does not.
        return materials.empty() || (index_ >= 0 && index_ < static_cast<int>(textures.size()));
    };
    // Both sets must cover the index, or the two would show different liveries: with 5 textures in
    // one and 3 in the other, index 4 becomes 0 for both.
    if (!covers(liveries->train_materials, liveries->new_texture) ||
        !covers(liveries->Boggy_materials, liveries->Boggy_texture)) {
        Debug::LogError("showroom train " + std::to_string(current_train) + " has no livery " + std::to_string(index_) +
                        "; using livery 0");
        index_ = 0;
    }
    // Stored after the fallback, so it holds the index that is used for painting.
    texture_index = index_;
    auto paint = [index_](const auto& materials, const auto& textures) {
        // The fallback index 0 can itself be past the end, when a set has materials but no
        // textures.
        if (index_ >= static_cast<int>(textures.size())) return;
        const auto& texture = textures[static_cast<size_t>(index_)];
        // An empty texture slot leaves the materials with the texture they have.
        if (!texture) return;
        for (const auto& m : materials)
            if (m) m->SetTexture(Material::kMainTex, texture);
    };
    paint(liveries->train_materials, liveries->new_texture);
    paint(liveries->Boggy_materials, liveries->Boggy_texture);
}

// ShowroomRefresh repeats this every frame, so a purchase needs no call of its own to update the
// balance.
void UIManager::SetCoins() {
    const std::string balance = std::to_string(Util::GetCoins());
    for (auto& t : coinstext)
        if (Text* text = t.get()) text->text = balance;
}

void UIManager::ShowroomRefresh() {
    // The select button is shown for an owned train, so its state doubles as the ownership test.
    // The label replaces the price that TrainSelectionBtn wrote.
    if (ShownSelf(trainSelectionbtn))
        if (Text* label = price.get()) label->text = "Owned";
    SetCoins();
    // Only the train on show can match, so only its bought mark is read.
    if (current_train >= kFirstMarkedTrain && current_train <= kLastMarkedTrain &&
        PlayerPrefs::GetInt(VehicleKey(current_train), 0) >= 1) {
        // The bought mark wins over the lock key that TrainSelectionBtn went by. If this is what
        // brings up the select button, the "Owned" label follows on the next refresh, as its test
        // has already run.
        Show(trainSelectionbtn, true);
        Show(trainPurchasebtn, false);
    }
}

// Finds a button by a fixed path under the trainSelection panel: child 1, then child 0, then child
// 0 again, then the train's index. Reordering those levels of the panel in scene data means
// changing this path as well.
TrainSelectionButton* UIManager::TrainButton(int index) const {
    GameObject* panel = trainSelection.get();
    Transform* t = panel ? panel->transform() : nullptr;
    for (int child : {1, 0, 0, index}) {
        // Tested at each step, so a panel of another shape or an index without a button gives
        // null, which TrainPurchaseBtn logs.
        if (!t || child < 0 || child >= t->childCount()) return nullptr;
        t = t->GetChild(child);
    }
    return t->gameObject()->GetComponent<TrainSelectionButton>();
}
