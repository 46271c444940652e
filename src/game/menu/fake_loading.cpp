/*
 * Restarts the bar whenever the object is enabled, then adds one step per frame until the limit
 * clears the running flag.
 */
#include "game/menu/fake_loading.h"

#include <string>

#include "engine/reflect/reflect.h"

RR_REFLECT(FakeLoading) {
    rr::Type<FakeLoading>("FakeLoading")
        .base<Behaviour>()
        .field("filler", &FakeLoading::filler)
        .field("fillcounter", &FakeLoading::fillcounter)
        .field("loading_active", &FakeLoading::loading_active);
}

void FakeLoading::OnEnable() {
    if (Image* bar = filler.get()) bar->SetFillAmount(0);
    coolingDown = true;
}

void FakeLoading::Update() {
    Image* bar = filler.get();
    if (!bar) return;
    if (coolingDown) {
        bar->SetFillAmount(bar->fillAmount() + kStep);
        // The cast cuts off the fraction: the first step, 0.0075, shows 0% and the second, 0.015,
        // shows 1%.
        if (Text* label = fillcounter.get())
            label->text = std::to_string(static_cast<int>(bar->fillAmount() * 100.0f)) + "%";
    }
    // Single-precision steps: 120 of them stop just short (0.8999993), so the 121st frame ends it.
    if (bar->fillAmount() >= kFull) {
        // With the object left shown, this branch repeats each frame, but the cleared flag keeps
        // the fill frozen.
        coolingDown = false;
        if (!loading_active) gameObject()->SetActive(false);
    }
}
