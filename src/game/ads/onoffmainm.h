#pragma once
// A panel toggle kept on the main menu panel by its scene data; it does nothing.
#include "engine/core/component.h"

/// A placeholder panel toggle.
class Onoffmainm : public Behaviour {};
