#pragma once
// Game time. The world writes these once per frame; everything else reads them.

/// Frame and game clocks.
class Time {
public:
    static inline float deltaTime = 0;           ///< frame time × timeScale (frame time capped at 1/3 s)
    static inline float unscaledDeltaTime = 0;   ///< frame time, capped
    static inline double time = 0;               ///< scaled seconds since start
    static inline double unscaledTime = 0;       ///< real seconds since start
    static inline float timeScale = 1;           ///< 0 pauses everything that uses scaled time
    static inline float fixedDeltaTime = 0.02f;  ///< physics step
    static inline double fixedTime = 0;          ///< scaled time of the last physics step
    static inline long long frameCount = 0;      ///< frames begun since start
    static inline bool inFixedStep = false;      ///< true while FixedUpdate and the physics step run

    /// Puts every clock back to its start value (a new world).
    static void Reset() {
        deltaTime = unscaledDeltaTime = 0;
        time = unscaledTime = fixedTime = 0;
        timeScale = 1;
        fixedDeltaTime = 0.02f;
        frameCount = 0;
        inFixedStep = false;
    }
};
