// The game's part of the carried-state reset: what is process-wide without being a registered
// static, the dead-end listeners and the ad facade's record of the service.
#include "engine/world/carried_state.h"

#include "game/ads/pelk_ads.h"
#include "game/level/track_sensor.h"

namespace {
void ResetGame() {
    TrackSensor::OnDeadEnd.Clear();
    Pelk_Ads::ResetStatics();
}

struct Registrar {
    Registrar() { rr::AddCarriedStateReset(rr::ResetLayer::Game, &ResetGame); }
} g_registrar;
}  // namespace
