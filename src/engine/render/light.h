#pragma once
// Lights. The level's sun is a directional light; the backend takes the brightest live one for the
// shadow map.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/registry.h"

/// How a light spreads.
enum class LightType { Directional, Point, Spot };
/// Whether a light casts shadows.
enum class LightShadows { None, Hard, Soft };

/// A light source; a directional light shines along its object's forward (+z).
class Light : public Behaviour {
public:
    Light();
    ~Light() override;

    LightType lightType =
        LightType::Directional;      ///< directional (sun), point or spot ("type" names the component in scene data)
    Color color{1, 0.96f, 0.9f, 1};  ///< light colour
    float intensity = 1;             ///< brightness multiplier
    float range = 10;                ///< reach in metres (point and spot)
    float spotAngle = 30;            ///< cone angle in degrees (spot)
    LightShadows shadows = LightShadows::Hard;  ///< shadow casting (when the quality level allows)

    /// The direction the light travels (world, unit length).
    Vec3 direction() const;

    /// Every existing light (live or not).
    static const std::vector<Light*>& All() { return registry().items(); }
    /// The brightest live directional light, or null.
    static Light* Sun();

private:
    friend class rr::Registry<Light>;
    static rr::Registry<Light>& registry();
    size_t registrySlot_ = 0;
};
