#pragma once
// The menu scene's manager. It switches the menu's panels (main menu, mode and level selection,
// showroom, settings, store, exit, loading), answers the back key, records the chosen mode, applies
// the quality and sound settings, runs the train showroom (table seeding, the train on show, buying
// with coins, liveries) and loads the chosen level behind the loading bar.
//
// Its statics carry the player's menu choices into every scene; they belong to no scene, so level
// scenes read and write them while no UIManager exists.
//
// The showroom's train buttons are the children, in train order, of the object reached from the
// showroom panel by its child 1, then that object's child 0, then that object's child 0.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/camera/store_camera.h"
#include "game/menu/trains_store.h"

class TrainSelectionButton;

/// The menu scene's manager and the choices it carries across scenes.
class UIManager : public Behaviour {
public:
    Ref<GameObject> mainmenu;                      ///< main menu panel
    Ref<GameObject> modeselection;                 ///< mode selection panel
    Ref<GameObject> levelSelection;                ///< level selection panel
    Ref<GameObject> loading;                       ///< loading panel with `loadingfiller`
    Ref<GameObject> store;                         ///< store panel
    Ref<GameObject> setting;                       ///< settings panel (quality and sound)
    Ref<GameObject> exit;                          ///< exit confirmation panel
    Ref<GameObject> trainSelection;                ///< train showroom panel
    Ref<GameObject> trainSelectionbtn;             ///< showroom select button (train owned)
    Ref<GameObject> trainPurchasebtn;              ///< showroom buy button (train locked)
    Ref<StoreCamera> storeCamera;                  ///< showroom camera
    std::vector<Ref<GameObject>> trainsList;       ///< showroom train models, each with a color_manager
    std::vector<Ref<GameObject>> trainsCamPos;     ///< showroom camera viewpoints, by train
    std::vector<TrainsStore> trains;               ///< the showroom table, by train
    Ref<Text> price;                               ///< price of the train on show, or "Owned"
    Ref<Image> speed;                              ///< speed stat bar
    Ref<Image> grip;                               ///< grip stat bar
    Ref<Image> acceleration;                       ///< acceleration stat bar
    int currTrainPrice = 0;                        ///< price of the train on show
    int currTrainIndex = 0;                        ///< index of the train on show
    Ref<Image> loadingfiller;                      ///< the loading panel's bar (fill 0–1)
    std::vector<Ref<Text>> coinstext;              ///< every text that shows the coin balance
    Ref<Image> TrainSelectionImg;                  ///< highlight of the pressed train button
    std::vector<Ref<Image>> QualitySelectionImgs;  ///< one marker per quality level
    Ref<Image> QualitySelectionImg;                ///< the marker shown now
    /// Index of the train on show in the showroom.
    static int current_train;
    /// Chosen train mode: 0 passenger, 1 cargo, 2 coil, 3 oil.
    static int mode_index;
    std::vector<Ref<GameObject>> buttons_;  ///< per-train showroom objects, one shown at a time
    /// Livery chosen in the showroom.
    static int texture_index;
    /// When true the menu opens on the level selection instead of the main menu.
    static bool level_selection_on;
    std::vector<Ref<GameObject>> levels_as_modes;  ///< one group of level buttons per mode
    /// True means sound off.
    static bool sound_;
    Ref<GameObject> notEnoughCoins;  ///< short notice restarted when a purchase is refused

    /// Shows the current mode's level group.
    void OnEnable() override;
    /// Opens the first panel, lets time run, shows the balance and sets up the showroom.
    void Start() override;
    /// The back key, then the showroom's labels, balance and bought-train buttons.
    void Update() override;

    // Panel navigation, bound to the menu's buttons.
    /// Main menu -> mode selection.
    void playBtn();
    /// Mode selection -> main menu.
    void modeBack();
    /// Mode selection -> level selection, with the chosen mode's group.
    void modeSelectionBtn();
    /// Level selection -> mode selection.
    void levelBack();
    /// Level selection -> showroom.
    void LevelSelect();
    /// Showroom -> level selection.
    void BackTrainBtn();
    /// Showroom -> loading, then the level loads.
    void selectTrainBtn();
    /// Main menu -> settings.
    void SettingBtn();
    /// Settings -> main menu.
    void SettingBack();
    /// Opens the store over the main menu.
    void storeBtn();
    /// Store -> main menu.
    void storeBack();

    /// Records the chosen mode (0 passenger, 1 cargo, 2 coil, 3 oil).
    void mode_index_selection(int mode_number);
    /// Shows only the level group of the chosen mode.
    void levels_active_as_mode();
    /// Chooses a level and loads it.
    void level_selection(int level_);
    /// Switches the graphics quality level and moves the marker to its button.
    void SetQuality(int index);
    /// Sound on (not saved).
    void sound_on();
    /// Sound off (not saved).
    void sound_off();
    /// The close (cross) button: where the menu's banner is reset.
    void oncross();
    /// Opens a link in the player's browser.
    void openurl(std::string s);
    /// Quits the game.
    void clos_app();
    /// Waits 1.5 s of real time, shows the loading panel and loads the chosen level behind its bar.
    Routine loadingScene();

    // The showroom.
    /// Seeds the train locks from the table on the first run, or reads them back.
    void SetTrainStore();
    /// Shows train `value`: its model, viewpoint, price, stats and select or buy button.
    void TrainSelectionBtn(int value);
    /// Buys the train on show when the balance covers its price.
    void TrainPurchaseBtn();
    /// Chooses livery `index_` and puts it on the showroom train.
    void change_train_texture(int index_);
    /// Every coin text shows the balance.
    void SetCoins();

private:
    // The showroom's train button at a position, or nullptr when the panel has none there.
    TrainSelectionButton* TrainButton(int index) const;
    void BackKey();
    void ShowroomRefresh();
    int ShowableTrain(int value);
};
