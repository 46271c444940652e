#pragma once
// The camera effect object (child 1 of child 0 of a camera rig) of the chosen train is replayed by
// the track-side volumes the train passes. Which rig is the chosen train's only the level's roster
// knows, so the volumes ask here and the level answers: it fills in `lookup` when the game starts.
#include <string>

class GameObject;

/// Where the track-side volumes find the chosen train's camera effect object.
struct CameraEffect {
    /// The level's lookup: the effect object, or nullptr with the reason in `why` when it is given.
    static inline GameObject* (*lookup)(std::string* why) = nullptr;

    /// The chosen train's camera effect object, or nullptr with the reason in `why` when it is given.
    static GameObject* Find(std::string* why = nullptr) {
        if (lookup) return lookup(why);
        if (why) *why = "no level answers for the camera effect";
        return nullptr;
    }
};
