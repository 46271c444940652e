#include "game/camera/custom_camera.h"

#include "engine/reflect/reflect.h"

void CustomCamera::OnDrag(const PointerEventData&) {}

RR_REFLECT(CustomCamera) { rr::Type<CustomCamera>("CustomCamera").base<Behaviour>(); }
