#include "game/station/parking_point.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/reflect/reflect.h"
#include "engine/ui/image.h"
#include "game/station/parking_referee.h"

namespace {
constexpr float kFillPerSecond = 0.2f;
}

void ParkingPoint::OnTriggerStay(Collider* other) {
    if (!other->gameObject()->CompareTag("junction")) return;
    ParkingReferee* hud = ParkingReferee::Current();
    if (!hud) return Report("GameHudController.instance is not set");
    GameObject* gauge = hud->ParkingGauge();
    if (!gauge) return Report("the HUD's parking gauge is not set");
    gauge->SetActive(true);
    Image* image = gauge->GetComponent<Image>();
    if (!image) return Report("the parking gauge '" + rr::PathOf(gauge) + "' has no Image");
    image->SetFillAmount(image->fillAmount() + kFillPerSecond * Time::fixedDeltaTime);
    // The image clamps its fill, so a full gauge reads exactly 1. The handler stops time, which
    // stops the physics steps, so it runs once per win.
    if (image->fillAmount() == 1.0f) hud->TrackSensor_OnTrainParking();
}

void ParkingPoint::Report(const std::string& problem) {
    if (reported_) return;
    reported_ = true;
    Debug::LogError(rr::PathOf(gameObject()) + ": ParkingPoint cannot fill the parking gauge: " + problem);
}

RR_REFLECT(ParkingPoint) { rr::Type<ParkingPoint>("ParkingPoint").base<Behaviour>(); }
