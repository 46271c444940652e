// The platform's part of the carried-state reset: the ad service (and its overlay and banner ids),
// the daily reward's test clock, the link opener's program and the follower being reported.
#include "engine/world/carried_state.h"

#include "platform/ads/ad_service.h"
#include "platform/rewards/daily_reward.h"
#include "platform/splines/spline_follower.h"
#include "platform/url/url_opener.h"

namespace {
void ResetPlatform() {
    AdService::Reset();
    DailyReward::SetToday(-1);
    UrlOpener::SetProgram("");
    SplineFollower::ResetReporting();
}

struct Registrar {
    Registrar() { rr::AddCarriedStateReset(rr::ResetLayer::Platform, &ResetPlatform); }
} g_registrar;
}  // namespace
