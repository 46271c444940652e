#include "game/menu/ui_manager.h"

#include "engine/reflect/reflect.h"

int UIManager::mode_index = 0;
int UIManager::current_train = 0;
int UIManager::texture_index = 0;
bool UIManager::level_selection_on = false;
bool UIManager::sound_ = false;

RR_REFLECT(UIManager) {
    rr::Type<UIManager>("UIManager")
        .base<Behaviour>()
        .staticField("mode_index", &UIManager::mode_index)
        .staticField("current_train", &UIManager::current_train)
        .staticField("texture_index", &UIManager::texture_index)
        .staticField("level_selection_on", &UIManager::level_selection_on)
        .staticField("sound_", &UIManager::sound_);
}
