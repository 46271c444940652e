// Reflection of the runtime's own base classes.
#include "engine/reflect/reflect.h"

RR_REFLECT(Component) { rr::Type<Component>("Component"); }

RR_REFLECT(Behaviour) {
    rr::Type<Behaviour>("Behaviour")
        .base<Component>()
        .property("enabled", &Behaviour::enabled, &Behaviour::SetEnabled)
        // Scene bindings may switch a behaviour on or off (a button that disables a key shortcut).
        .method("SetEnabled", &Behaviour::SetEnabled);
}

RR_REFLECT(Transform) { rr::Type<Transform>("Transform").base<Component>(); }
