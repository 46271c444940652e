#pragma once
// A self-running fill gauge: empty when it is enabled, it fills at a set rate and then switches its
// own object off. Enabling it again runs it once more from empty.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"

/// Fills an image from empty and deactivates its own object when the image is full.
class ParkingFiller : public Behaviour {
public:
    Ref<Image> parking;        ///< the image it fills (never the HUD parking gauge)
    float waitTime = 2;        ///< divides the rate: fill per second is fillamount / waitTime
    bool coolingDown = false;  ///< true while filling; set on enable and never cleared
    float fillamount = 30;     ///< multiplies the rate

    /// Empties the image and starts filling.
    void OnEnable() override;
    /// Fills by the rate and switches the object off once full.
    void Update() override;
};
