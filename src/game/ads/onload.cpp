/*
 * Hides P on enabling and leaves it to a short routine to show G.
 */
#include "game/ads/onload.h"

#include "engine/reflect/reflect.h"

RR_REFLECT(Onload) {
    rr::Type<Onload>("Onload")
        .base<Behaviour>()
        .field("G", &Onload::G)
        .field("P", &Onload::P)
        .routine("On", &Onload::On);
}

void Onload::OnEnable() {
    if (GameObject* p = P.get()) p->SetActive(false);
    StartCoroutine("On");
}

Routine Onload::On() {
    // Waiting in real time lets G appear even when game time is paused.
    co_await WaitForSecondsRealtime(0.1);
    if (GameObject* g = G.get()) g->SetActive(true);
}
