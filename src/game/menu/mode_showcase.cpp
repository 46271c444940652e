#include "game/menu/mode_showcase.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/reflect/reflect.h"
#include "game/menu/ui_manager.h"

RR_REFLECT(ModeShowcase) { rr::Type<ModeShowcase>("ModeShowcase").base<Behaviour>(); }

void ModeShowcase::OnEnable() { Show(); }

void ModeShowcase::Update() { Show(); }

void ModeShowcase::Show() {
    Transform* t = transform();
    // A mode outside the wagons shown here falls back to the first, as the level does.
    const int shown = UIManager::mode_index >= 0 && UIManager::mode_index < t->childCount() ? UIManager::mode_index : 0;
    for (int i = 0; i < t->childCount(); ++i) {
        GameObject* wagon = t->GetChild(i)->gameObject();
        if (wagon->activeSelf() != (i == shown)) wagon->SetActive(i == shown);
    }
}
