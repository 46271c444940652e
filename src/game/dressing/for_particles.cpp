/*
 * Keeps at most one child of its object active, picked by index, and puts them all out when a
 * collider tagged "junction" enters. Enabling the component publishes it through the static
 * `instance` and then lights the child, so the component enabled last is the one other code
 * reaches. Lighting goes through child_off first, so an index that is out of range logs an error
 * and leaves every child off.
 */
#include "game/dressing/for_particles.h"

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/reflect/reflect.h"
#include "game/camera/camera_effect.h"

Ref<for_particles> for_particles::instance;

RR_REFLECT(for_particles) {
    rr::Type<for_particles>("for_particles")
        .base<Behaviour>()
        .field("child_active", &for_particles::child_active)
        .method("child_on", &for_particles::child_on)
        .method("child_off", &for_particles::child_off)
        .staticReadOnly("instance", &for_particles::instance);
}

void for_particles::OnEnable() {
    instance = this;
    child_on();
}

void for_particles::child_on() {
    child_off();
    Transform* t = transform();
    if (child_active >= 0 && child_active < t->childCount())
        t->GetChild(child_active)->gameObject()->SetActive(true);
    else
        Debug::LogError("for_particles: child_active " + std::to_string(child_active) + " is not a child of '" +
                        gameObject()->name + "'");
}

void for_particles::child_off() {
    // Snapshot first: a child's own hooks may reorder or remove siblings.
    std::vector<Ref<GameObject>> kids;
    for (Transform* c : transform()->children()) kids.push_back(c->gameObject());
    for (auto& k : kids)
        if (GameObject* g = k.get()) g->SetActive(false);
}

void for_particles::OnTriggerEnter(Collider* other) {
    if (!other || !other->gameObject()->CompareTag("junction")) return;
    Debug::Log("1");
    child_off();
    if (GameObject* fx = CameraEffect::Find()) {
        // Switching it off first makes the second call a real change even when the effect is
        // already active.
        fx->SetActive(false);
        fx->SetActive(true);
    } else {
        Debug::LogError("for_particles: the chosen train has no camera effect object");
    }
}
