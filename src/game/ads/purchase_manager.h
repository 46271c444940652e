#pragma once
// Starts the rewarded offers: records which reward is pending (1 coins, 2 revive) and asks the
// facade for the rewarded video. The reward itself is granted only when the ad service reports the
// video watched to the end (Pelk_Ads::onRewardedVideoCompleted).
#include "engine/core/component.h"
#include "engine/core/object.h"

/// The rewarded offers' starter.
class purchase_manager : public Behaviour {
public:
    /// The purchase_manager enabled last.
    static inline Ref<purchase_manager> instance;
    /// The pending reward: 1 coins, 2 revive, anything else nothing. Never cleared after a grant.
    static inline int reward_ = 0;

    /// Becomes `instance`.
    void OnEnable() override;
    /// Records the pending reward and asks for the rewarded video.
    void show_rewarde_video(int reward_index);
};
