/*
 * Holds a fixed table of quality presets and copies the chosen one into the static settings.
 * Choosing by name finds the index and then uses the index version, which overwrites all four
 * settings, so earlier individual changes are lost. Changing one setting alone leaves the current
 * level as it was.
 */
#include "engine/render/quality_settings.h"

#include <algorithm>

#include "engine/reflect/reflect.h"

RR_REFLECT(QualitySettings) {
    rr::Enum<ShadowQuality>("ShadowQuality", {{"Disable", 0}, {"HardOnly", 1}, {"All", 2}});
    rr::Type<QualitySettings>("QualitySettings")
        .staticField("shadows", &QualitySettings::shadows)
        .staticField("antiAliasing", &QualitySettings::antiAliasing)
        .staticField("drawDistance", &QualitySettings::drawDistance)
        .staticField("shadowDistance", &QualitySettings::shadowDistance);
}

// The table is built once and then kept, so references into it, such as the one from currentName,
// stay valid.
const std::vector<QualityLevel>& QualitySettings::levels() {
    // The shadow map starts at Medium; the draw distance keeps Low cheap on software rendering.
    static const std::vector<QualityLevel> presets = {
        {"Low", ShadowQuality::Disable, 0, 250, 0},
        {"Medium", ShadowQuality::HardOnly, 2, 400, 60},
        {"High", ShadowQuality::All, 4, 700, 120},
        {"Ultra", ShadowQuality::All, 8, 1200, 200},
    };
    return presets;
}

std::vector<std::string> QualitySettings::names() {
    std::vector<std::string> out;
    for (auto& l : levels()) out.push_back(l.name);
    return out;
}

void QualitySettings::SetQualityLevel(int index) {
    const auto& all = levels();
    // -3 becomes 0 and 9 becomes 3; currentName relies on this because it indexes the table
    // unchecked.
    level_ = std::clamp(index, 0, static_cast<int>(all.size()) - 1);
    const QualityLevel& l = all[static_cast<size_t>(level_)];
    shadows = l.shadows;
    antiAliasing = l.antiAliasing;
    drawDistance = l.drawDistance;
    shadowDistance = l.shadowDistance;
}

bool QualitySettings::SetQualityLevel(const std::string& name) {
    const auto& all = levels();
    // The match is exact, so "medium" finds nothing.
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].name == name) {
            SetQualityLevel(static_cast<int>(i));
            return true;
        }
    return false;
}
