#pragma once
// A station's parking zone. Every physics step the train's sensor collider spends inside adds to
// the HUD parking gauge (0.2 per second); the gauge is never lowered, so stays add up. When it is
// full the level is won through the HUD's parking handler. Speed does not matter: only time inside.
#include <string>

#include "engine/core/component.h"

/// Parking zone trigger volume: fills the HUD parking gauge and wins the level when it is full.
class ParkingPoint : public Behaviour {
public:
    /// Fills the gauge while a "junction"-tagged collider stays inside.
    void OnTriggerStay(Collider* other) override;
};
