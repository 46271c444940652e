#pragma once
// A panel toggle: when its panel closes, object `G` is switched off and on again, so whatever `G`
// does when it is shown runs once more.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

/// Replays `G`'s showing when the panel closes.
class Onds : public Behaviour {
public:
    Ref<GameObject> G;  ///< the object switched off and on

    /// `G` off, `G` on, then the line "M".
    void OnDisable() override;
};
