/*
 * Registers a component with no fields or behaviour of its own, so scene data can name it.
 */
#include "game/ads/onoffmainm.h"

#include "engine/reflect/reflect.h"

RR_REFLECT(Onoffmainm) { rr::Type<Onoffmainm>("Onoffmainm").base<Behaviour>(); }
