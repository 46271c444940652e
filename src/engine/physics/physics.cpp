#include "engine/physics/physics.h"

void Physics::Reset() {}
void Physics::Step() {}
