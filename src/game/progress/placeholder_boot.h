#pragma once
// Stand-ins for the start-up and menu behaviour until the real game components arrive: enough for
// the program, the automation scripts and --check to have scenes to run.
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"

/// Prefs access for PrefsCounter, connected by the program at start.
struct PlaceholderPrefs {
    /// Reads an integer (key, default).
    static inline std::function<int(const std::string&, int)> getInt;
    /// Writes an integer.
    static inline std::function<void(const std::string&, int)> setInt;
};

/// Loads another scene after a short real-time pause.
class SceneBoot : public Behaviour {
public:
    std::string scene = "Menu";  ///< scene to load
    float delay = 0.5f;          ///< seconds of real time before the load

    /// Starts the boot routine.
    void Start() override;
    /// Waits `delay` seconds of real time, then loads `scene`.
    Routine Boot();
};

/// Counts how often it has started, in a prefs key.
class PrefsCounter : public Behaviour {
public:
    std::string key = "starts";  ///< prefs key holding the count
    int count = 0;               ///< the count after this start

    /// Adds one to the stored count.
    void Start() override;
    /// Adds one more (for scripts).
    void Bump();
};
