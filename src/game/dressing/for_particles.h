#pragma once
// A group of track-side effects: one chosen child effect is lit, the train's sensor object passing
// through puts them all out (and replays the chosen train's camera effect), and a revive lights the
// chosen one again through `instance`.
#include "engine/core/component.h"

/// Particle toggle: its object's children are its effects.
class for_particles : public Behaviour {
public:
    /// The toggle that was enabled last.
    static Ref<for_particles> instance;

    int child_active = 0;  ///< index of the child effect to show

    /// Becomes `instance` and lights the chosen effect.
    void OnEnable() override;
    /// Puts every effect out and lights only child `child_active`.
    void child_on();
    /// Puts every effect out, in child order.
    void child_off();
    /// The train's sensor object passing: every effect out, camera effect replayed.
    void OnTriggerEnter(Collider* other) override;
};
