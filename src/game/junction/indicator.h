#pragma once
// The approaching-junction volume. When the train's sensor object enters it, the HUD shows the
// junction panel with this junction's arrow and caption for two seconds, the turn buttons start to
// count, and the chosen train's camera effect plays again from its beginning.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"

/// Junction indicator volume: shows the junction panel and opens the turn choice.
class Indicator : public Behaviour {
public:
    Ref<GameObject> indicator;  ///< the HUD junction panel
    Ref<GameObject> right_;     ///< the right-turn arrow (its parent carries an Animator)
    Ref<GameObject> left_;      ///< the left-turn arrow (its parent carries an Animator)
    bool turn_R = false;        ///< show the right arrow at this junction
    bool turn_L = false;        ///< show the left arrow at this junction
    std::string turntype;       ///< the caption shown in `t`
    Ref<GameObject> coins_;     ///< HUD object hidden while junction panels are shown
    Ref<Text> t;                ///< the caption field of the panel

    /// Only the train's sensor object (tagged "junction") sets the indicator off.
    void OnTriggerEnter(Collider* other) override;
    /// Hides the junction panel; called by name two seconds after each entry.
    void HideIndicator();

private:
    void ShowArrow(bool right);
};
