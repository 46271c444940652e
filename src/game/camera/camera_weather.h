#pragma once
// The cameras show the current weather (rain, snow, lens drops) but do not own it: the weather
// switches are the level's carried flags, and the level points `rain` and `snow` at them when the
// game starts.

/// The weather switches as the cameras read them.
struct CameraWeather {
    /// The level's rain switch.
    static inline const bool* rain = nullptr;
    /// The level's snow switch.
    static inline const bool* snow = nullptr;

    /// True while it rains (false while no switch is handed over).
    static bool Raining() { return rain && *rain; }
    /// True while it snows (false while no switch is handed over).
    static bool Snowing() { return snow && *snow; }
};
