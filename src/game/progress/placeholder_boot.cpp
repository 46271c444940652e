/*
 * Registers two small behaviours for scene data: one loads a scene after a delay, the other raises
 * a counter through the PlaceholderPrefs hooks.
 */
#include "game/progress/placeholder_boot.h"

#include "engine/reflect/reflect.h"
#include "engine/scene/scene_manager.h"

RR_REFLECT(SceneBoot) {
    rr::Type<SceneBoot>("SceneBoot")
        .base<Behaviour>()
        .field("scene", &SceneBoot::scene)
        .field("delay", &SceneBoot::delay)
        .routine("Boot", &SceneBoot::Boot);
}

RR_REFLECT(PrefsCounter) {
    rr::Type<PrefsCounter>("PrefsCounter")
        .base<Behaviour>()
        .field("key", &PrefsCounter::key)
        .field("count", &PrefsCounter::count)
        .method("Bump", &PrefsCounter::Bump);
}

void SceneBoot::Start() { StartCoroutine(Boot()); }

Routine SceneBoot::Boot() {
    co_await WaitForSecondsRealtime(delay);
    SceneManager::LoadScene(scene);
}

void PrefsCounter::Start() { Bump(); }

void PrefsCounter::Bump() {
    // With no getter connected the count goes on from the field, so 4 becomes 5 in memory; with
    // one, the stored value replaces the field.
    int stored = PlaceholderPrefs::getInt ? PlaceholderPrefs::getInt(key, 0) : count;
    count = stored + 1;
    if (PlaceholderPrefs::setInt) PlaceholderPrefs::setInt(key, count);
}
