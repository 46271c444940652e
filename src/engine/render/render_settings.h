#pragma once
// Scene-wide look: sky, ambient light and fog. Statics, so --set and dumps reach them; a level sets
// them from its data with a SceneRenderSettings component, and the weather button swaps the sky.
#include <memory>

#include "engine/core/math.h"

class Material;

/// How fog thickens with distance.
enum class FogMode { Linear, Exponential, ExponentialSquared };

/// The current scene's sky, ambient light and fog.
class RenderSettings {
public:
    static inline std::shared_ptr<Material> skybox;  ///< sky material (kind sky); null clears to the camera colour
    static inline Color ambientLight{0.4f, 0.42f, 0.48f, 1};      ///< light reaching every surface
    static inline float ambientIntensity = 1;                     ///< multiplier of ambientLight
    static inline bool fog = false;                               ///< fog on or off
    static inline Color fogColor{0.7f, 0.75f, 0.8f, 1};           ///< colour things fade to
    static inline FogMode fogMode = FogMode::ExponentialSquared;  ///< how fog grows with distance
    static inline float fogDensity = 0.01f;                       ///< for the exponential modes
    static inline float fogStartDistance = 0;                     ///< metres, linear mode
    static inline float fogEndDistance = 300;                     ///< metres, linear mode

    /// How much fog covers a point this far away (0 none, 1 fully fogged); 0 while fog is off.
    static float FogAmount(float distance);
    /// Puts every setting back to its start value.
    static void Reset();
};
