/*
 * Registers the turn names used by scene data with their values.
 */
#include "game/junction/turn.h"

#include "engine/reflect/reflect.h"

RR_REFLECT(Turn) { rr::Enum<Turn>("Turn", {{"right", 0}, {"left", 1}, {"none", 2}}); }
