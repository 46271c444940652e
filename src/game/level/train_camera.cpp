/*
 * Registers a train's list of camera objects for lookup by name.
 */
#include "game/level/train_camera.h"

#include "engine/reflect/reflect.h"

RR_REFLECT(TrainCamera) { rr::Type<TrainCamera>("TrainCamera").field("TrainCam", &TrainCamera::TrainCam); }
