/*
 * Brings the settings marks into line with state held elsewhere: the quality mark at each opening,
 * through UIManager::SetQuality, and the sound marks every frame.
 */
#include "game/menu/settings_marks.h"

#include "engine/reflect/reflect.h"
#include "engine/render/quality_settings.h"
#include "engine/ui/image.h"
#include "game/menu/ui_manager.h"

RR_REFLECT(SettingsMarks) {
    rr::Type<SettingsMarks>("SettingsMarks")
        .base<Behaviour>()
        .field("uIManager", &SettingsMarks::uIManager)
        .field("soundOn", &SettingsMarks::soundOn)
        .field("soundOff", &SettingsMarks::soundOff);
}

void SettingsMarks::OnEnable() {
    UIManager* menu = uIManager.get();
    if (!menu) return;
    const int level = QualitySettings::GetQualityLevel();
    // A level without a marker is left alone, as SetQuality would only log an error.
    if (level < 0 || level >= static_cast<int>(menu->QualitySelectionImgs.size())) return;
    // Choosing the level in force again changes nothing but the marker.
    if (menu->QualitySelectionImg.get() != menu->QualitySelectionImgs[static_cast<size_t>(level)].get())
        menu->SetQuality(level);
}

void SettingsMarks::Update() {
    // The flag is true when sound is off, hence the negation.
    if (Image* on = soundOn.get()) on->SetEnabled(!UIManager::sound_);
    if (Image* off = soundOff.get()) off->SetEnabled(UIManager::sound_);
}
