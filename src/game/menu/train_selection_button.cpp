/*
 * Moves one highlight among the train buttons through UIManager::TrainSelectionImg, which
 * remembers the lit image for the next button pressed. OnEnable has to run before a press counts,
 * since it adds the listener.
 */
#include "game/menu/train_selection_button.h"

#include "engine/reflect/reflect.h"
#include "game/progress/util.h"

RR_REFLECT(TrainSelectionButton) {
    using T = TrainSelectionButton;
    rr::Type<T>("TrainSelectionButton")
        .base<Behaviour>()
        .field("LockImage", &T::LockImage)
        .field("selectionImage", &T::selectionImage)
        .field("uIManager", &T::uIManager)
        .staticReadOnly("instance", &T::instance)
        .method("OnBtnPressed", &T::OnBtnPressed);
}

void TrainSelectionButton::OnEnable() {
    instance = this;
    button = GetComponent<Button>();
    // Panels are shown again and again; one listener per button, or a press would count twice.
    if (Button* b = button.get(); b && listenedTo_ != b) {
        b->AddListener(this, &TrainSelectionButton::OnBtnPressed);
        listenedTo_ = b;
    }
    // GetTrain is true for a locked train, so false is what hides the padlock.
    if (!Util::GetTrain(transform()->GetSiblingIndex()))
        if (GameObject* padlock = LockImage.get()) padlock->SetActive(false);
}

void TrainSelectionButton::OnBtnPressed() {
    UIManager* menu = uIManager.get();
    // The old highlight goes out before this one lights, so pressing the lit button again leaves
    // it lit.
    if (menu)
        if (Image* lit = menu->TrainSelectionImg.get()) lit->SetEnabled(false);
    Image* mine = selectionImage.get();
    if (mine) mine->SetEnabled(true);
    if (menu) menu->TrainSelectionImg = mine;
}
