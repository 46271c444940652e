/*
 * Drives a bar by elapsed time, not by any loading: OnEnable empties it, and Update fills it until
 * the object switches itself off.
 */
#include "game/menu/panel_loading.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/reflect/reflect.h"

RR_REFLECT(panel_loading) {
    rr::Type<panel_loading>("panel_loading").base<Behaviour>().field("bar", &panel_loading::bar);
}

Image* panel_loading::Filled() const {
    Image* named = bar.get();
    return named ? named->gameObject()->GetComponent<Image>() : nullptr;
}

void panel_loading::OnEnable() {
    if (Image* image = Filled()) image->SetFillAmount(0);
}

void panel_loading::Update() {
    Image* image = Filled();
    // The bar is also the timer, so without it the overlay does not hide itself.
    if (!image) return;
    image->SetFillAmount(image->fillAmount() + Time::unscaledDeltaTime * kRate);
    if (image->fillAmount() > kDone) gameObject()->SetActive(false);
}
