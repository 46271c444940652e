// Reflection of the runtime's own base classes.
#include "engine/core/game_object.h"
#include "engine/reflect/reflect.h"

RR_REFLECT(Component) { rr::Type<Component>("Component"); }

RR_REFLECT(Behaviour) {
    rr::Type<Behaviour>("Behaviour")
        .base<Component>()
        .property("enabled", &Behaviour::enabled, &Behaviour::SetEnabled)
        // Scene bindings may switch a behaviour on or off (a button that disables a key shortcut).
        .method("SetEnabled", &Behaviour::SetEnabled);
}

RR_REFLECT(Transform) {
    // A button that opens or closes a panel of its own binds to the panel's transform, which every
    // object has.
    rr::Type<Transform>("Transform").base<Component>().method("SetActive", &Transform::SetObjectActive);
}
