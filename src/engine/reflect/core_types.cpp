// Reflection of the runtime's own base classes, and the few core members that need it. engine/core
// knows nothing of reflection, so what it needs is defined here.
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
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

RR_REFLECT(Application) {
    rr::Enum<RuntimePlatform>("RuntimePlatform", {{"LinuxPlayer", 0},
                                                  {"WindowsPlayer", 1},
                                                  {"OSXPlayer", 2},
                                                  {"Android", 3},
                                                  {"IPhonePlayer", 4},
                                                  {"WebGLPlayer", 5}});
    rr::Type<Application>("Application")
        .staticField("targetFrameRate", &Application::targetFrameRate)
        .staticReadOnly("isHeadless", &Application::isHeadless);
}

Component* GameObject::AddComponent(const rr::TypeInfo& type) {
    RR_ASSERT(type.create, "type " + type.name + " cannot be added as a component");
    return type.create(this);
}

bool Behaviour::StartCoroutine(const std::string& name) {
    Routine r = rr::MakeRoutine(this, name);
    if (!r.valid()) {
        Debug::LogError("Coroutine '" + name + "' couldn't be started: no such routine");
        return false;
    }
    return StartCoroutine(std::move(r));
}
