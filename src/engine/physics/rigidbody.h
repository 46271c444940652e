#pragma once
// A moving body. Nothing is pushed by forces: the game moves bodies through their transforms, and
// the physics step reports what their colliders overlap.
#include "engine/core/component.h"

/// Marks a moving body; colliders on its object and below it belong to it.
class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    bool isKinematic = true;  ///< moved by the game, never by forces
};
