#pragma once
// A coin on the track. The train's coin collector ("Player") credits its amount straight into the
// saved balance, restarts the pickup effect and removes the coin a moment later; the pickup sound
// plays as the coin goes.
#include "engine/core/component.h"

/// A collectable coin (trigger volume).
class Coins_pickup : public Behaviour {
public:
    int amount_ = 0;            ///< coins granted by this pickup
    Ref<GameObject> paricles_;  ///< pickup effect, restarted on collection

    /// Credits the coin on the collector's first entry.
    void OnTriggerEnter(Collider* other) override;
    /// Tells the coin's audio source to play.
    void OnDisable() override;

    /// True once this coin has been credited (it is then on its way out).
    bool collected() const { return collected_; }

private:
    bool collected_ = false;
};
