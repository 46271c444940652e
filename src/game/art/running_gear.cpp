/*
 * Adds running gear to a caller's MeshKit as plain boxes and cylinders, and returns the roof as an
 * outline instead of a mesh. The functions share no state, so their order is free. Wheel radius
 * doubles as axle height, which puts the treads at y = 0.
 */
#include "game/art/running_gear.h"

#include "game/art/mesh_kit.h"
#include "game/art/rolling_stock.h"

namespace art {
void Bogie(MeshKit& kit, int slot, float z, float wheelRadius, float wheelBase, float frameTop) {
    const float half = kGauge * 0.5f;
    kit.MirroredBox(slot, Vec3(0.88f, wheelRadius - 0.25f, z - wheelBase * 0.5f - 0.45f),
                    Vec3(1.06f, wheelRadius + 0.22f, z + wheelBase * 0.5f + 0.45f));
    // The bolster needs frameTop above wheelRadius + 0.05, or its corners change places.
    kit.Box(slot, Vec3(-1.06f, wheelRadius + 0.05f, z - 0.35f), Vec3(1.06f, frameTop, z + 0.35f));
    for (float dz : {-0.5f * wheelBase, 0.5f * wheelBase}) {
        // The axle ends at x = ±0.7675, hidden inside wheels that span 0.6475 to 0.7875.
        kit.Cylinder(slot, Vec3(0, wheelRadius, z + dz), 0.08f, kGauge + 0.1f, Axis::X, 8);
        for (float side : {-1.0f, 1.0f})
            kit.Cylinder(slot, Vec3(side * half, wheelRadius, z + dz), wheelRadius, 0.14f, Axis::X, 14);
        // Axle boxes on the side frames.
        kit.MirroredBox(slot, Vec3(1.06f, wheelRadius - 0.12f, z + dz - 0.16f),
                        Vec3(1.16f, wheelRadius + 0.12f, z + dz + 0.16f));
    }
}

void EndGear(MeshKit& kit, int slot, float end, float sign, float beamLow, float beamHigh) {
    // The beam lies inward of `end`; choosing by sign keeps the lower z first.
    kit.Box(slot, Vec3(-1.45f, beamLow, sign > 0 ? end - 0.12f : end),
            Vec3(1.45f, beamHigh, sign > 0 ? end : end + 0.12f));
    for (float side : {-1.0f, 1.0f}) {
        kit.Cylinder(slot, Vec3(side * kBufferSide, kBufferHeight, end + sign * 0.14f), 0.09f, 0.28f, Axis::Z, 8);
        // The head spans 0.275 to 0.325 beyond `end`, so its face matches kBufferReach.
        kit.Cylinder(slot, Vec3(side * kBufferSide, kBufferHeight, end + sign * 0.3f), 0.2f, 0.05f, Axis::Z, 12);
    }
    kit.Box(slot, Vec3(-0.12f, 0.92f, sign > 0 ? end : end - 0.34f), Vec3(0.12f, 1.12f, sign > 0 ? end + 0.34f : end));
}

// Runs counter-clockwise from the left eave.
std::vector<Vec2> RoofSection(float w, float y, float rise) {
    return {{-w, y},
            {w, y},
            {w - 0.05f, y + rise * 0.4f},
            {w * 0.68f, y + rise * 0.8f},
            {w * 0.28f, y + rise},
            {-w * 0.28f, y + rise},
            {-w * 0.68f, y + rise * 0.8f},
            {-w + 0.05f, y + rise * 0.4f}};
}
}  // namespace art
