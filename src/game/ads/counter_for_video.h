#pragma once
// The revive offer's countdown: from 5 down to 0, one step per second of real time (so it runs
// while the game is paused); a second after it reaches 0 the failure panel replaces the offer. The
// engine hum is silenced while the offer is up. The count is kept when the offer is shown again.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/text.h"

/// Countdown on the revive offer.
class counter_for_video : public Behaviour {
public:
    Ref<GameObject> fail_panel;  ///< shown when the countdown runs out
    Ref<Text> text_;             ///< shows the count

private:
    int counter = 5;  // steps left on the offer; never reset

public:
    Ref<GameObject> X;  ///< shown together with the countdown

    /// Shows `X`, silences the engine sound and starts counting.
    void OnEnable() override;
    /// Shows the count.
    void Update() override;
    /// One second of real time, then one step down, or the failure panel at 0.
    Routine start_count();
};
