#pragma once
// A panel toggle: when its panel opens, `P` is switched off at once and `G` on a tenth of a second
// (real time) later.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

/// Swaps `P` for `G` as the panel opens.
class Onload : public Behaviour {
public:
    Ref<GameObject> G;  ///< shown shortly after the panel opens
    Ref<GameObject> P;  ///< hidden as the panel opens

    /// Hides `P` and starts `On`.
    void OnEnable() override;
    /// 0.1 s of real time, then shows `G`.
    Routine On();
};
