#pragma once
// The engine test scene's timer: after a short pause it loads another scene, so engine tests and
// scripts can watch a scene change without the game's start-up.
#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"

/// Loads another scene after a short real-time pause (or when told to).
class PlaceholderBoot : public Behaviour {
public:
    std::string scene = "Menu";  ///< scene to load
    float delay = 0.5f;          ///< seconds of real time before the load
    bool onStart = true;         ///< start the pause by itself; false waits for LoadNext

    /// Starts the pause when onStart is set.
    void Start() override;
    /// Waits `delay` seconds of real time, then loads `scene`.
    Routine Boot();
    /// Loads `scene` at the next frame, without the pause.
    void LoadNext();
};
