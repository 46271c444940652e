#pragma once
// Keeps its object's audio source in line with the menu's sound switch, every frame, so a sound
// switched off is silent within one frame and nothing else can keep the source on.
#include "engine/core/component.h"

/// Follows UIManager.sound_ (true: sound off) with its object's audio source.
class stop_sound : public Behaviour {
public:
    /// Enables the source when sound is on, disables it when sound is off.
    void Update() override;
};
