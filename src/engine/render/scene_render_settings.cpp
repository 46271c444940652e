/*
 * Copies one component's sky, ambient light and fog into the static RenderSettings. Awake calls
 * Apply, and reflection exposes it as a method, so it can be run again after a field changes.
 */
#include "engine/render/scene_render_settings.h"

#include "engine/reflect/reflect.h"
#include "engine/render/material.h"

RR_REFLECT(SceneRenderSettings) {
    rr::Type<SceneRenderSettings>("SceneRenderSettings")
        .base<Behaviour>()
        .field("skybox", &SceneRenderSettings::skybox)
        .field("ambientLight", &SceneRenderSettings::ambientLight)
        .field("ambientIntensity", &SceneRenderSettings::ambientIntensity)
        .field("fog", &SceneRenderSettings::fog)
        .field("fogColor", &SceneRenderSettings::fogColor)
        .field("fogMode", &SceneRenderSettings::fogMode)
        .field("fogDensity", &SceneRenderSettings::fogDensity)
        .field("fogStartDistance", &SceneRenderSettings::fogStartDistance)
        .field("fogEndDistance", &SceneRenderSettings::fogEndDistance)
        .method("Apply", &SceneRenderSettings::Apply);
}

// Editing a field here does nothing to RenderSettings until this runs. It overwrites every
// setting, a null skybox included, so with several such components the last one applied wins.
void SceneRenderSettings::Apply() {
    RenderSettings::skybox = skybox;
    RenderSettings::ambientLight = ambientLight;
    RenderSettings::ambientIntensity = ambientIntensity;
    RenderSettings::fog = fog;
    RenderSettings::fogColor = fogColor;
    RenderSettings::fogMode = fogMode;
    RenderSettings::fogDensity = fogDensity;
    RenderSettings::fogStartDistance = fogStartDistance;
    RenderSettings::fogEndDistance = fogEndDistance;
}
