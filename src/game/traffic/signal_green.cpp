/*
 * Gives both parts of a signal the green_ material. The two are handled separately, so if one has
 * no suitable renderer that is logged and the other still changes.
 */
#include "game/traffic/signal_green.h"

#include "engine/core/log.h"
#include "engine/reflect/reflect.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

RR_REFLECT(signal_green) {
    rr::Type<signal_green>("signal_green")
        .base<Behaviour>()
        .field("obj1", &signal_green::obj1)
        .field("obj2", &signal_green::obj2)
        .field("red_", &signal_green::red_)
        .field("green_", &signal_green::green_)
        .method("change_signal_color", &signal_green::change_signal_color);
}

void signal_green::change_signal_color() {
    MeshRenderer* head = obj1 ? obj1->GetComponent<MeshRenderer>() : nullptr;
    // The lamp is slot 1, so the list needs at least two entries before it can be indexed; a
    // shorter list is left untouched and logged.
    if (head && head->materials.size() >= 2) {
        // Read the whole list, swap the lamp slot and write it back, so the other slots keep theirs.
        std::vector<std::shared_ptr<Material>> mats = head->materials;
        mats[1] = green_;
        head->materials = mats;
    } else {
        Debug::LogError("signal_green: obj1 needs a mesh renderer with two material slots");
    }
    MeshRenderer* lamp = obj2 ? obj2->GetComponent<MeshRenderer>() : nullptr;
    if (lamp)
        lamp->SetSharedMaterial(green_);
    else
        Debug::LogError("signal_green: obj2 needs a mesh renderer");
}
