#pragma once
// One train's camera views, in the order the camera button steps through them.
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"

/// The camera objects of one train; entry 0 is the view a level starts on.
struct TrainCamera {
    /// Camera rig objects, in camera-button order.
    std::vector<Ref<GameObject>> TrainCam;
};
