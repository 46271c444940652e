#pragma once
// Quality levels: named presets of shadows, anti-aliasing and draw distance. Choosing a level sets
// all three at once; each may still be changed on its own afterwards.
#include <string>
#include <vector>

/// Which lights cast shadows.
enum class ShadowQuality { Disable, HardOnly, All };

/// One named preset.
struct QualityLevel {
    std::string name;                                ///< shown in the settings menu
    ShadowQuality shadows = ShadowQuality::Disable;  ///< shadow casting
    int antiAliasing = 0;                            ///< multisample count: 0, 2, 4 or 8
    float drawDistance = 300;                        ///< metres; farther objects are not drawn
    float shadowDistance = 0;                        ///< metres from the camera that shadows reach
};

/// The current quality level and the settings it controls.
class QualitySettings {
public:
    static inline ShadowQuality shadows = ShadowQuality::HardOnly;  ///< current shadow casting
    static inline int antiAliasing = 2;                             ///< current multisample count
    static inline float drawDistance = 400;                         ///< current draw distance, metres
    static inline float shadowDistance = 60;                        ///< current shadow reach, metres

    /// The presets in order, cheapest first: "Low", "Medium", "High", "Ultra".
    static const std::vector<QualityLevel>& levels();
    /// Names of the presets in order.
    static std::vector<std::string> names();
    /// Index of the current preset.
    static int GetQualityLevel() { return level_; }
    /// Name of the current preset.
    static const std::string& currentName() { return levels()[static_cast<size_t>(level_)].name; }
    /// Switches to a preset (clamped to the list), setting shadows, antiAliasing and drawDistance.
    static void SetQualityLevel(int index);
    /// Switches to a preset by name; false (nothing changes) when there is none.
    static bool SetQualityLevel(const std::string& name);
    /// Back to the start-up preset ("Medium").
    static void Reset() { SetQualityLevel(kDefaultLevel); }

    /// The preset used at start-up.
    static constexpr int kDefaultLevel = 1;

private:
    static inline int level_ = kDefaultLevel;
};
