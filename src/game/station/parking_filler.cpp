#include "game/station/parking_filler.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/reflect/reflect.h"
#include "game/station/parking_referee.h"

namespace {
// It fills an image of its own: the HUD's parking gauge keeps the fill the parking zones reach,
// and a filler emptying it on every enable would throw that away.
void CheckParkingFiller(const ParkingFiller& c, rr::Validation& v) {
    if (!v.Require(c.parking, "parking") || !v.wholeScene()) return;
    for (ParkingReferee* hud : v.FindInScene<ParkingReferee>()) {
        auto* b = dynamic_cast<Behaviour*>(hud);
        if (b && hud->ParkingGauge() == c.parking->gameObject())
            v.Error("parking '" + rr::PathOf(c.parking->gameObject()) + "' is the parking gauge of the HUD '" +
                    rr::PathOf(b->gameObject()) + "'");
    }
}
}  // namespace

void ParkingFiller::OnEnable() {
    parking->SetFillAmount(0);
    coolingDown = true;
}

void ParkingFiller::Update() {
    if (coolingDown) parking->SetFillAmount(parking->fillAmount() + fillamount / waitTime * Time::deltaTime);
    if (parking->fillAmount() >= 1.0f) gameObject()->SetActive(false);
}

RR_REFLECT(ParkingFiller) {
    rr::Type<ParkingFiller>("ParkingFiller")
        .base<Behaviour>()
        .field("parking", &ParkingFiller::parking)
        .field("waitTime", &ParkingFiller::waitTime)
        .state("coolingDown", &ParkingFiller::coolingDown)
        .field("fillamount", &ParkingFiller::fillamount)
        .validate(CheckParkingFiller);
}
