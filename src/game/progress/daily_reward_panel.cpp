/*
 * Shows the state of the daily reward and pays a claimed amount into the coin balance. Enabling
 * the panel and claiming both end in the same refresh, which reads the reward and the balance
 * anew, so the widgets follow those two sources. A widget reference that is unset is skipped.
 */
#include "game/progress/daily_reward_panel.h"

#include <string>

#include "engine/reflect/reflect.h"
#include "game/progress/util.h"
#include "platform/rewards/daily_reward.h"

RR_REFLECT(DailyRewardPanel) {
    using T = DailyRewardPanel;
    rr::Type<T>("DailyRewardPanel")
        .base<Behaviour>()
        .field("amountText", &T::amountText)
        .field("dayText", &T::dayText)
        .field("claimButton", &T::claimButton)
        .field("claimedNote", &T::claimedNote)
        .field("coinsText", &T::coinsText)
        .method("Claim", &T::Claim)
        .method("Refresh", &T::Refresh);
}

void DailyRewardPanel::OnEnable() { Refresh(); }

void DailyRewardPanel::Claim() {
    // An amount of 0 or less leaves the balance alone. The coins go in before the refresh, so
    // coinsText shows the new balance.
    if (int amount = DailyReward::Claim(); amount > 0) Util::AddCoins(amount);
    Refresh();
}

void DailyRewardPanel::Refresh() {
    const bool waiting = DailyReward::CanClaim();
    const int day = DailyReward::LadderDay();
    // Once claimed the panel keeps showing what today paid, not the nothing a second claim would.
    if (Text* t = amountText.get()) t->text = "+" + std::to_string(DailyReward::AmountOfDay(day));
    if (Text* t = dayText.get()) t->text = "Day " + std::to_string(day);
    if (GameObject* b = claimButton.get()) b->SetActive(waiting);
    if (GameObject* n = claimedNote.get()) n->SetActive(!waiting);
    if (Text* t = coinsText.get()) t->text = std::to_string(Util::GetCoins());
}
