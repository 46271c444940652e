#include "engine/input/input.h"

void Input::Reset() {}
void Input::BeginFrame() {}
