/*
 * Describes lights to the reflection system and keeps every instance in a shared registry from
 * construction to destruction. Sun scans that registry on each call, so changes to intensity or
 * enabled state count at once.
 */
#include "engine/render/light.h"

#include "engine/core/transform.h"
#include "engine/reflect/reflect.h"

RR_REFLECT(Light) {
    rr::Enum<LightType>("LightType", {{"Directional", 0}, {"Point", 1}, {"Spot", 2}});
    rr::Enum<LightShadows>("LightShadows", {{"None", 0}, {"Hard", 1}, {"Soft", 2}});
    rr::Type<Light>("Light")
        .base<Behaviour>()
        .field("lightType", &Light::lightType)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle)
        .field("shadows", &Light::shadows);
}

rr::Registry<Light>& Light::registry() {
    static rr::Registry<Light> r;
    return r;
}

Light::Light() { registry().Add(this); }

Light::~Light() { registry().Remove(this); }

Vec3 Light::direction() const { return glm::normalize(transform()->forward()); }

// The comparison is strict, so of two equally bright suns the one met first in registry order
// stays. Point and spot lights are passed over however bright they are.
Light* Light::Sun() {
    Light* best = nullptr;
    for (Light* l : registry().items())
        if (l->isActiveAndEnabled() && l->lightType == LightType::Directional &&
            (!best || l->intensity > best->intensity))
            best = l;
    return best;
}
