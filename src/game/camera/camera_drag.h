#pragma once
// The level's drag surface: finger drags over it orbit the active camera view. The drive
// controller keeps it pointed at that view's rig.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/camera/custom_camera.h"

/// Forwards drags over its screen area to the active view's rig.
class CameraDrag : public Behaviour {
public:
    /// The rig that receives the drags (the active view's).
    Ref<CustomCamera> customCamera;

    /// Passes each drag movement on to the rig.
    void OnDrag(const PointerEventData& data) override;
    /// The end of a drag counts as one more movement.
    void OnEndDrag(const PointerEventData& data) override;
};
