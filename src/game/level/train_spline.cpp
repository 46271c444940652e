/*
 * Registers the follower list and its parallel list of start positions for reflection.
 */
#include "game/level/train_spline.h"

#include "engine/reflect/reflect.h"

RR_REFLECT(TrainSpline) {
    rr::Type<TrainSpline>("TrainSpline")
        .field("splineControllers", &TrainSpline::splineControllers)
        .field("splinepositions", &TrainSpline::splinepositions);
}
