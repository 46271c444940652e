/*
 * Loads a named scene, either by itself after a pause or directly through LoadNext. Start runs the
 * Boot routine only while onStart is set, and Boot ends in LoadNext, so both ways write the same
 * log line.
 */
#include "game/testbed/placeholder_boot.h"

#include "engine/core/log.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/scene_manager.h"

RR_REFLECT(PlaceholderBoot) {
    rr::Type<PlaceholderBoot>("PlaceholderBoot")
        .base<Behaviour>()
        .field("scene", &PlaceholderBoot::scene)
        .field("delay", &PlaceholderBoot::delay)
        .field("onStart", &PlaceholderBoot::onStart)
        .method("LoadNext", &PlaceholderBoot::LoadNext)
        .routine("Boot", &PlaceholderBoot::Boot);
}

void PlaceholderBoot::Start() {
    if (onStart) StartCoroutine(Boot());
}

Routine PlaceholderBoot::Boot() {
    co_await WaitForSecondsRealtime(delay);
    LoadNext();
}

void PlaceholderBoot::LoadNext() {
    Debug::Log("Loading scene " + scene);
    SceneManager::LoadScene(scene);
}
