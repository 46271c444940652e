#pragma once
// A loading bar that measures no work: each time its object is shown it fills by a fixed step per
// frame with a percentage label, and at 90 % it stops and hides its object (or stays shown, frozen,
// when `loading_active` is set). Its length is counted in frames, so it scales with the frame rate.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

/// A frame-counted loading bar with a percentage.
class FakeLoading : public Behaviour {
public:
    Ref<Image> filler;      ///< the bar whose fill amount grows
    Ref<Text> fillcounter;  ///< percentage label (optional)

private:
    bool coolingDown = false;  // true while the bar is filling

public:
    bool loading_active = false;  ///< stays shown once full instead of hiding its object

    /// Empties the bar and starts filling.
    void OnEnable() override;
    /// One step of the bar; stops (and hides) at 90 %.
    void Update() override;

    /// Fill added per frame.
    static constexpr float kStep = 0.0075f;
    /// Fill at which the bar stops.
    static constexpr float kFull = 0.9f;
};
