#pragma once
// The daily reward panel: today's amount and ladder day, a claim button while today's reward is
// waiting and a "come back tomorrow" note once it is taken.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"

/// Shows the daily reward and claims it into the coin balance.
class DailyRewardPanel : public Behaviour {
public:
    Ref<Text> amountText;         ///< today's amount, "+75"
    Ref<Text> dayText;            ///< the ladder day, "Day 3"
    Ref<GameObject> claimButton;  ///< shown only while today's reward can be claimed
    Ref<GameObject> claimedNote;  ///< shown once today's reward is claimed
    Ref<Text> coinsText;          ///< the coin balance, refreshed after a claim (optional)

    /// Refreshes the panel each time it is shown.
    void OnEnable() override;
    /// Claims today's reward into the coin balance, then refreshes.
    void Claim();
    /// Shows today's amount and day, and which of the button and the note applies.
    void Refresh();
};
