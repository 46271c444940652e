/*
 * Registers the fields of a showroom row under their data names; UIManager holds the rows and does
 * the work on them.
 */
#include "game/menu/trains_store.h"

#include "engine/reflect/reflect.h"

RR_REFLECT(TrainsStore) {
    rr::Type<TrainsStore>("TrainsStore")
        .field("isLocked", &TrainsStore::isLocked)
        .field("selectionIndex", &TrainsStore::selectionIndex)
        .field("price", &TrainsStore::price)
        .field("speed", &TrainsStore::speed)
        .field("Acceleration", &TrainsStore::Acceleration)
        .field("Grip", &TrainsStore::Grip);
}
