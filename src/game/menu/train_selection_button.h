#pragma once
// A train button of the showroom. A press highlights it (and only it); its padlock hides once the
// train at its position is unlocked. Which train it shows is bound in scene data
// (UIManager.TrainSelectionBtn with the button's index); the button's position among its siblings
// is the train index its padlock follows.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/menu/ui_manager.h"

/// One train button of the showroom: its padlock and its highlight.
class TrainSelectionButton : public Behaviour {
public:
    Ref<GameObject> LockImage;  ///< padlock shown while the train is locked
    Ref<Image> selectionImage;  ///< this button's highlight
    Ref<UIManager> uIManager;   ///< the menu

private:
    Ref<Button> button;  // the button on the same object, looked up when enabled

public:
    /// The button that was enabled last.
    static inline Ref<TrainSelectionButton> instance;

    /// Registers itself, listens to its button (once) and hides the padlock of an unlocked train.
    void OnEnable() override;
    /// Moves the showroom's highlight to this button.
    void OnBtnPressed();

private:
    Ref<Button> listenedTo_;  // the button OnBtnPressed was added to
};
