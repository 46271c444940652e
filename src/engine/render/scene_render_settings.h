#pragma once
// A level's sky, ambient light and fog, written in its scene data and copied into RenderSettings
// when the scene wakes up.
#include <memory>

#include "engine/core/component.h"
#include "engine/render/render_settings.h"

class Material;

/// Scene data's way of setting RenderSettings (one per scene, usually on the light).
class SceneRenderSettings : public Behaviour {
public:
    std::shared_ptr<Material> skybox;               ///< sky material; null keeps a plain clear colour
    Color ambientLight{0.4f, 0.42f, 0.48f, 1};      ///< see RenderSettings
    float ambientIntensity = 1;                     ///< see RenderSettings
    bool fog = false;                               ///< see RenderSettings
    Color fogColor{0.7f, 0.75f, 0.8f, 1};           ///< see RenderSettings
    FogMode fogMode = FogMode::ExponentialSquared;  ///< see RenderSettings
    float fogDensity = 0.01f;                       ///< see RenderSettings
    float fogStartDistance = 0;                     ///< see RenderSettings
    float fogEndDistance = 300;                     ///< see RenderSettings

    void Awake() override { Apply(); }
    /// Copies these values into RenderSettings.
    void Apply();
};
