/*
 * Applies both objects' states again on each enabling, so an overlay that was hidden in between
 * comes back; unset references are skipped.
 */
#include "game/menu/for_panels.h"

#include "engine/reflect/reflect.h"

RR_REFLECT(for_panels) {
    rr::Type<for_panels>("for_panels")
        .base<Behaviour>()
        .field("loading", &for_panels::loading)
        .field("select_btn", &for_panels::select_btn)
        .field("btn_TF", &for_panels::btn_TF);
}

void for_panels::OnEnable() {
    if (GameObject* overlay = loading.get()) overlay->SetActive(true);
    if (GameObject* button = select_btn.get()) button->SetActive(btn_TF);
}
