/*
 * Restarts G whenever this component is disabled.
 */
#include "game/ads/onds.h"

#include "engine/core/log.h"
#include "engine/reflect/reflect.h"

RR_REFLECT(Onds) { rr::Type<Onds>("Onds").base<Behaviour>().field("G", &Onds::G); }

void Onds::OnDisable() {
    if (GameObject* g = G.get()) {
        // A G that was already off still ends up on.
        g->SetActive(false);
        g->SetActive(true);
    }
    Debug::LogError("M");
}
