#include "game/station/parking_filler.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/reflect/reflect.h"

void ParkingFiller::OnEnable() {
    if (Image* image = parking.get())
        image->SetFillAmount(0);
    else
        Debug::LogError(rr::PathOf(gameObject()) + ": ParkingFiller has no parking image");
    coolingDown = true;
}

void ParkingFiller::Update() {
    Image* image = parking.get();
    if (!image) return;
    if (coolingDown) image->SetFillAmount(image->fillAmount() + fillamount / waitTime * Time::deltaTime);
    if (image->fillAmount() >= 1.0f) gameObject()->SetActive(false);
}

RR_REFLECT(ParkingFiller) {
    rr::Type<ParkingFiller>("ParkingFiller")
        .base<Behaviour>()
        .field("parking", &ParkingFiller::parking)
        .field("waitTime", &ParkingFiller::waitTime)
        .field("coolingDown", &ParkingFiller::coolingDown)
        .field("fillamount", &ParkingFiller::fillamount);
}
