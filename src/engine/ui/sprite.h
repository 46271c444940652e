#pragma once
// UI images use the render model's shared sprites.
#include "engine/render/sprite.h"
