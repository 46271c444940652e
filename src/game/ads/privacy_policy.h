#pragma once
// The start-up scene's privacy gate. Until the player accepts the privacy notice the notice panel is
// shown and nothing else happens; once accepted ("policy" stored, any value but 0), every start goes
// straight on to the menu behind the fake loading bar, with both banners cleared.
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

/// The privacy gate of the start-up scene.
class PrivacyPolicy : public Behaviour {
public:
    Ref<GameObject> FakeLoading;  ///< the fake loading bar panel shown while the menu loads
    Ref<GameObject> policy;       ///< the privacy notice panel with the accept button
    std::string policyUrl;        ///< the full privacy policy, opened by OpenPolicy

    /// The gate: the notice on a first start, otherwise on to the menu.
    void Start() override;
    /// Accept: records the answer, shows the loading bar, hides the notice and banners, loads the menu.
    void AcceptBtnHandler();
    /// Hides both banners and loads the menu without recording an answer.
    void LoadScene();
    /// Hides both banners.
    void hidebanner();
    /// Opens the full privacy policy in the player's browser.
    void OpenPolicy();
};
