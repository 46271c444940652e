#include "game/station/parking_point.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/reflect/reflect.h"
#include "engine/ui/image.h"
#include "game/station/parking_referee.h"

namespace {
constexpr float kFillPerSecond = 0.2f;

// The zone fills the gauge of the level's HUD: the scene must hold an active HUD, and every HUD in
// it a gauge that carries an Image. A Station prefab read on its own has no scene to look at.
void CheckParkingPoint(const ParkingPoint&, rr::Validation& v) {
    if (!v.wholeScene()) return;
    bool active = false;
    for (ParkingReferee* hud : v.FindInScene<ParkingReferee>()) {
        // Every referee is a component of the level's HUD object.
        auto* b = dynamic_cast<Behaviour*>(hud);
        if (!b) continue;
        active = active || (b->enabled() && b->gameObject()->activeInHierarchy());
        const std::string who = "the HUD '" + rr::PathOf(b->gameObject()) + "'";
        GameObject* gauge = hud->ParkingGauge();
        if (!gauge)
            v.Error(who + " has no parking gauge");
        else if (!gauge->GetComponent<Image>())
            v.Error(who + "'s parking gauge '" + rr::PathOf(gauge) + "' has no Image");
    }
    if (!active) v.Error("the scene has no active GameHudController");
}
}  // namespace

void ParkingPoint::OnTriggerStay(Collider* other) {
    if (!other->gameObject()->CompareTag("junction")) return;
    ParkingReferee& hud = *ParkingReferee::Current();
    GameObject& gauge = *hud.ParkingGauge();
    gauge.SetActive(true);
    Image& image = *gauge.GetComponent<Image>();
    image.SetFillAmount(image.fillAmount() + kFillPerSecond * Time::fixedDeltaTime);
    // The image clamps its fill, so a full gauge reads exactly 1. The handler stops time, which
    // stops the physics steps, so it runs once per win.
    if (image.fillAmount() == 1.0f) hud.TrackSensor_OnTrainParking();
}

RR_REFLECT(ParkingPoint) { rr::Type<ParkingPoint>("ParkingPoint").base<Behaviour>().validate(CheckParkingPoint); }
