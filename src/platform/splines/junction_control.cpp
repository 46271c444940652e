/*
 * Registers the junction flag with reflection, under the Component base type.
 */
#include "platform/splines/junction_control.h"

#include "engine/reflect/reflect.h"

RR_REFLECT(JunctionControl) {
    rr::Type<JunctionControl>("JunctionControl").base<Component>().field("junction", &JunctionControl::junction);
}
