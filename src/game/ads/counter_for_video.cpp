/*
 * Counts down through a chain of one-second routines: each run lowers counter and starts the next,
 * while Update copies the count to the text.
 */
#include "game/ads/counter_for_video.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/reflect/reflect.h"
#include "game/ads/revive_target.h"

RR_REFLECT(counter_for_video) {
    using T = counter_for_video;
    rr::Type<T>("counter_for_video")
        .base<Behaviour>()
        .field("fail_panel", &T::fail_panel)
        .field("text_", &T::text_)
        .field("X", &T::X)
        .routine("start_count", &T::start_count);
}

void counter_for_video::OnEnable() {
    if (GameObject* x = X.get()) x->SetActive(true);
    if (AudioSource* hum = ReviveTarget::EngineSound()) hum->SetVolume(0);
    StartCoroutine("start_count");
}

void counter_for_video::Update() {
    if (Text* t = text_.get()) t->text = std::to_string(counter);
}

Routine counter_for_video::start_count() {
    co_await WaitForSecondsRealtime(1);
    // From 5, five waits bring the count to 0 and a sixth opens fail_panel, about six seconds
    // after the start.
    if (counter != 0) {
        counter -= 1;
        StartCoroutine(start_count());
    } else {
        // counter stays at 0, so a later enabling of this object waits one second and comes
        // straight here.
        if (GameObject* panel = fail_panel.get()) panel->SetActive(true);
        gameObject()->SetActive(false);
    }
}
