#pragma once
// The sensor that rides with the train and notices a dead end. The crash itself is a camera jolt
// and the restart of the effect placed right after the dead-end volume; what a dead end means for
// the run is up to whoever listens to OnDeadEnd.
#include "engine/core/component.h"
#include "engine/core/event.h"

/// Raises TrackSensor::OnDeadEnd when its trigger volume meets an object tagged "deadend".
class TrackSensor : public Behaviour {
public:
    /// Raised on every dead-end contact; lives for the whole process, so listeners remove
    /// themselves when they are destroyed.
    static inline Event<> OnDeadEnd;
    /// Raised just before OnDeadEnd with the dead-end volume met, for listeners that need to know
    /// which buffer stop it was; lives for the whole process like OnDeadEnd.
    static inline Event<GameObject*> OnDeadEndMet;

    /// Crash feedback and the dead-end event for a collider tagged "deadend".
    void OnTriggerEnter(Collider* other) override;
    /// Starts over from the start-up scene.
    void restart();
};
