#pragma once
// The settings panel marks the graphics level and the sound switch in force. Both outlive the menu
// scene (the quality level is the engine's, sound off is carried), so a panel built afresh from
// scene data would otherwise mark the scene's defaults instead.
#include "engine/core/component.h"
#include "engine/core/object.h"

class Image;
class UIManager;

/// Keeps the settings panel's quality and sound marks in line with what is in force.
class SettingsMarks : public Behaviour {
public:
    Ref<UIManager> uIManager;  ///< the menu, whose quality markers this panel shows
    Ref<Image> soundOn;        ///< mark of the sound-on button
    Ref<Image> soundOff;       ///< mark of the sound-off button

    /// Marks the quality level in force when the panel opens.
    void OnEnable() override;
    /// Marks the sound switch as it stands.
    void Update() override;
};
