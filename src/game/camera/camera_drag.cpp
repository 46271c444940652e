#include "game/camera/camera_drag.h"

#include "engine/reflect/reflect.h"

void CameraDrag::OnDrag(const PointerEventData& data) {
    // A drag while no view is bound has nowhere to go.
    if (CustomCamera* cam = customCamera.get()) cam->OnDrag(data);
}

void CameraDrag::OnEndDrag(const PointerEventData& data) {
    if (CustomCamera* cam = customCamera.get()) cam->OnDrag(data);
}

RR_REFLECT(CameraDrag) {
    rr::Type<CameraDrag>("CameraDrag").base<Behaviour>().field("customCamera", &CameraDrag::customCamera);
}
