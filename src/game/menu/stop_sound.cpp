/*
 * Polls the menu's switch instead of being told of changes; an object without an audio source is
 * left alone.
 */
#include "game/menu/stop_sound.h"

#include "engine/audio/audio_source.h"
#include "engine/reflect/reflect.h"
#include "game/menu/ui_manager.h"

RR_REFLECT(stop_sound) { rr::Type<stop_sound>("stop_sound").base<Behaviour>(); }

void stop_sound::Update() {
    if (AudioSource* src = GetComponent<AudioSource>()) src->SetEnabled(!UIManager::sound_);
}
