#include "platform/ads/ad_service_host.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/reflect/reflect.h"
#include "engine/world/world.h"

RR_REFLECT(AdServiceHost) {
    rr::Type<AdServiceHost>("AdServiceHost").base<Behaviour>().staticReadOnly("instance", &AdServiceHost::instance);
}

void AdServiceHost::Awake() {
    if (instance && instance.get() != this) {
        // The start-up scene came round again: its new ad object is a copy of the one running.
        Debug::Log("ads: a second ad service host on '" + gameObject()->name + "'; its object is removed");
        Destroy(gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
}

void AdServiceHost::OnDestroy() {
    if (instance.get() == this) instance = Ref<AdServiceHost>();
}
