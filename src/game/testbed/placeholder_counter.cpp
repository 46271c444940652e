/*
 * Keeps a running count in the prefs store; starting, Bump and trigger entries all pass through
 * Add.
 */
#include "game/testbed/placeholder_counter.h"

#include "engine/prefs/player_prefs.h"
#include "engine/reflect/reflect.h"

RR_REFLECT(PlaceholderCounter) {
    rr::Type<PlaceholderCounter>("PlaceholderCounter")
        .base<Behaviour>()
        .field("key", &PlaceholderCounter::key)
        .field("count", &PlaceholderCounter::count)
        .method("Bump", &PlaceholderCounter::Bump)
        .method("Add", &PlaceholderCounter::Add);
}

void PlaceholderCounter::Start() { Bump(); }

void PlaceholderCounter::Bump() { Add(1); }

void PlaceholderCounter::Add(int n) {
    // Starts from the store, not from the field, so counters sharing a key add up: 4 stored and
    // Add(3) give 7.
    count = PlayerPrefs::GetInt(key, 0) + n;
    PlayerPrefs::SetInt(key, count);
}

void PlaceholderCounter::OnTriggerEnter(Collider*) { Bump(); }
