#pragma once
// A loading overlay timed in real seconds: each time it is shown its bar empties and grows by a
// fifth per real second, paused game or not, and once past 90 % the overlay hides itself (about
// 4.5 s after it appeared).
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"

/// A real-time loading overlay that hides itself when its bar passes 90 %.
class panel_loading : public Behaviour {
public:
    Ref<Image> bar;  ///< the bar; the first image on its object is the one filled

    /// Empties the bar.
    void OnEnable() override;
    /// Grows the bar in real time; hides the overlay once past 90 %.
    void Update() override;

    /// Fill added per real second.
    static constexpr float kRate = 0.2f;
    /// Fill past which the overlay hides.
    static constexpr float kDone = 0.9f;

private:
    Image* Filled() const;
};
