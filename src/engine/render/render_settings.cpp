/*
 * Works out fog cover from the static scene settings and restores their start values. FogAmount
 * first finds how much of a point stays visible under the current mode, then returns the
 * remainder.
 */
#include "engine/render/render_settings.h"

#include <cmath>

#include "engine/reflect/reflect.h"
#include "engine/render/material.h"

RR_REFLECT(RenderSettings) {
    rr::Enum<FogMode>("FogMode", {{"Linear", 0}, {"Exponential", 1}, {"ExponentialSquared", 2}});
    rr::Type<RenderSettings>("RenderSettings")
        .staticField("skybox", &RenderSettings::skybox)
        .staticField("ambientLight", &RenderSettings::ambientLight)
        .staticField("ambientIntensity", &RenderSettings::ambientIntensity)
        .staticField("fog", &RenderSettings::fog)
        .staticField("fogColor", &RenderSettings::fogColor)
        .staticField("fogMode", &RenderSettings::fogMode)
        .staticField("fogDensity", &RenderSettings::fogDensity)
        .staticField("fogStartDistance", &RenderSettings::fogStartDistance)
        .staticField("fogEndDistance", &RenderSettings::fogEndDistance);
}

float RenderSettings::FogAmount(float distance) {
    if (!fog || distance <= 0) return 0;
    float visible = 1;
    switch (fogMode) {
        case FogMode::Linear: {
            float span = fogEndDistance - fogStartDistance;
            // With start 0 and end 300, distance 75 leaves 0.75 visible, so fog is 0.25. A zero or
            // negative span would break the division, so it becomes a sharp edge at the end
            // distance.
            visible = span > 0 ? (fogEndDistance - distance) / span : (distance < fogEndDistance ? 1.0f : 0.0f);
            break;
        }
        case FogMode::Exponential:
            visible = std::exp(-fogDensity * distance);
            break;
        case FogMode::ExponentialSquared: {
            // Density 0.01 at distance 50 gives d = 0.5 and about 0.22 fog.
            float d = fogDensity * distance;
            visible = std::exp(-d * d);
            break;
        }
    }
    // Linear mode goes above 1 before the start and below 0 past the end.
    return 1 - rr::Clamp01(visible);
}

// These values repeat the initialisers in the class, so change both together.
void RenderSettings::Reset() {
    skybox.reset();
    ambientLight = Color{0.4f, 0.42f, 0.48f, 1};
    ambientIntensity = 1;
    fog = false;
    fogColor = Color{0.7f, 0.75f, 0.8f, 1};
    fogMode = FogMode::ExponentialSquared;
    fogDensity = 0.01f;
    fogStartDistance = 0;
    fogEndDistance = 300;
}
