#pragma once
// The scene object the ad service lives on. The start-up scene carries one (with the game's ad
// facade beside it); it keeps its object across scene loads, and when that scene is loaded again
// the new copy's host removes its own object, so the first host and its facade stay the only ones.
#include "engine/core/component.h"
#include "engine/core/object.h"

/// Keeps the ad service's object alive for the whole run; the first host wins.
class AdServiceHost : public Behaviour {
public:
    /// The host that won (empty before the first one is created, or once it is gone).
    static inline Ref<AdServiceHost> instance;

    /// Registers the first host and keeps its object across loads; a later one destroys its object.
    void Awake() override;
    /// Clears the registration when the winning host goes.
    void OnDestroy() override;
};
