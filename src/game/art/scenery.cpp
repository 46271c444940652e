#include "game/art/scenery.h"

#include <algorithm>
#include <cmath>

#include "game/art/mesh_kit.h"
#include "game/art/rolling_stock.h"

namespace art {

Mesh BuildStation() {
    MeshKit kit(3);
    const float edge = 1.6f, back = 6.6f, top = 0.8f, half = kPlatformLength * 0.5f;
    kit.Box(0, Vec3(edge, -0.4f, -half), Vec3(back, top, half));
    // A dark tactile strip along the edge, standing just proud of the paving.
    kit.Box(2, Vec3(edge + 0.25f, top, -half), Vec3(edge + 0.4f, top + 0.01f, half));

    // Canopy: two rows of posts under a low gable roof.
    const float roofHalf = 21.0f, eaves = 3.9f;
    for (float x : {2.7f, 5.6f})
        for (float z = -20.0f; z <= 20.1f; z += 5.0f)
            kit.Box(2, Vec3(x - 0.09f, top, z - 0.09f), Vec3(x + 0.09f, eaves, z + 0.09f));
    for (float x : {2.7f, 5.6f}) kit.Box(2, Vec3(x - 0.1f, eaves - 0.25f, -roofHalf), Vec3(x + 0.1f, eaves, roofHalf));
    kit.Prism(1, {{1.9f, eaves}, {6.5f, eaves}, {6.5f, eaves + 0.1f}, {4.2f, eaves + 0.6f}, {1.9f, eaves + 0.1f}},
              -roofHalf, roofHalf);
    // Benches under the canopy, and lamp posts along the open ends of the platform.
    for (float z : {-15.0f, -8.0f, -1.0f, 6.0f, 13.0f}) {
        kit.Box(2, Vec3(4.0f, top + 0.42f, z - 1.0f), Vec3(4.45f, top + 0.5f, z + 1.0f));
        kit.Box(2, Vec3(4.4f, top + 0.5f, z - 1.0f), Vec3(4.45f, top + 0.95f, z + 1.0f));
        for (float dz : {-0.8f, 0.8f})
            kit.Box(2, Vec3(4.05f, top, z + dz - 0.04f), Vec3(4.4f, top + 0.42f, z + dz + 0.04f));
    }
    for (float sign : {-1.0f, 1.0f})
        for (float z = roofHalf + 5.0f; z < half; z += 7.0f) {
            kit.Box(2, Vec3(4.9f, top, sign * z - 0.06f), Vec3(5.02f, top + 3.4f, sign * z + 0.06f));
            kit.Box(2, Vec3(4.6f, top + 3.3f, sign * z - 0.12f), Vec3(5.02f, top + 3.45f, sign * z + 0.12f));
        }

    // The station house behind the platform, with its own roof, a door and windows facing the track.
    const float houseX0 = back, houseX1 = back + 4.0f, houseTop = 4.2f;
    kit.Box(0, Vec3(houseX0, -0.4f, -6.0f), Vec3(houseX1, houseTop, 6.0f));
    kit.Prism(1,
              {{houseX0 - 0.3f, houseTop}, {houseX1 + 0.3f, houseTop}, {(houseX0 + houseX1) * 0.5f, houseTop + 1.3f}},
              -6.3f, 6.3f);
    kit.Box(2, Vec3(houseX0 - 0.04f, top, -0.6f), Vec3(houseX0, 3.0f, 0.6f));
    for (float z : {-4.0f, -2.2f, 2.2f, 4.0f})
        kit.Box(2, Vec3(houseX0 - 0.04f, 1.9f, z - 0.5f), Vec3(houseX0, 3.1f, z + 0.5f));
    return kit.Finish();
}

Mesh BuildBufferStop() {
    MeshKit kit(2);
    const float half = kGauge * 0.5f, beamY = 1.05f;
    // The beam and its two buffer heads face the train.
    kit.Box(0, Vec3(-1.5f, beamY - 0.25f, -0.1f), Vec3(1.5f, beamY + 0.25f, 0.15f));
    for (float side : {-1.0f, 1.0f}) {
        kit.Cylinder(1, Vec3(side * 0.875f, beamY, -0.22f), 0.1f, 0.25f, Axis::Z, 8);
        kit.Cylinder(0, Vec3(side * 0.875f, beamY, -0.37f), 0.22f, 0.06f, Axis::Z, 12);
    }
    // Rails bent up into the frame: an upright and a raking strut on each rail, tied by sleepers.
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * half;
        kit.Box(1, Vec3(x - 0.06f, -0.15f, 0.15f), Vec3(x + 0.06f, beamY + 0.2f, 0.3f));
        const float run = 1.8f, rise = beamY + 0.1f;
        const float length = std::sqrt(run * run + rise * rise);
        const float angle = std::atan2(rise, run) * 180.0f / kPi;
        // Positive x angles tip +z downwards, so the strut falls towards the back.
        kit.BoxAt(1, Vec3(x, rise * 0.5f - 0.1f, 0.2f + run * 0.5f), Vec3(0.1f, 0.12f, length), Vec3(angle, 0, 0));
        kit.Box(1, Vec3(x - 0.05f, -0.15f, 0.15f), Vec3(x + 0.05f, 0, 2.1f));
    }
    for (float z : {0.4f, 1.3f, 2.0f}) kit.Box(1, Vec3(-1.25f, -0.29f, z - 0.12f), Vec3(1.25f, -0.15f, z + 0.12f));
    return kit.Finish();
}

Mesh BuildSignal() {
    MeshKit kit(2);
    kit.Box(0, Vec3(-0.35f, -0.3f, -0.35f), Vec3(0.35f, 0.2f, 0.35f));
    kit.Cylinder(0, Vec3(0, 2.3f, 0), 0.08f, 4.2f, Axis::Y, 8);
    // Head with a backboard, two lamp openings and a hood over each; the upper one is the lamp.
    kit.Box(0, Vec3(-0.28f, 3.9f, -0.12f), Vec3(0.28f, 5.0f, 0.12f));
    kit.Box(0, Vec3(-0.5f, 3.75f, 0.12f), Vec3(0.5f, 5.15f, 0.16f));
    kit.Cylinder(1, Vec3(0, 4.68f, -0.15f), 0.16f, 0.06f, Axis::Z, 12);
    kit.Cylinder(0, Vec3(0, 4.22f, -0.14f), 0.15f, 0.04f, Axis::Z, 12);
    for (float y : {4.88f, 4.42f}) kit.Box(0, Vec3(-0.2f, y, -0.4f), Vec3(0.2f, y + 0.04f, -0.12f));
    // Ladder up the mast.
    for (float side : {-1.0f, 1.0f})
        kit.Box(0, Vec3(side * 0.2f - 0.02f, 0.2f, 0.12f), Vec3(side * 0.2f + 0.02f, 3.9f, 0.16f));
    for (float y = 0.5f; y < 3.8f; y += 0.35f) kit.Box(0, Vec3(-0.2f, y, 0.13f), Vec3(0.2f, y + 0.03f, 0.15f));
    return kit.Finish();
}

Mesh BuildTree() {
    MeshKit kit(2);
    kit.Cylinder(0, Vec3(0, 0.8f, 0), 0.22f, 1.6f, Axis::Y, 7);
    kit.Cone(1, Vec3(0, 1.2f, 0), 2.0f, 3.0f, 8);
    kit.Cone(1, Vec3(0, 2.6f, 0), 1.6f, 2.6f, 8);
    kit.Cone(1, Vec3(0, 4.0f, 0), 1.1f, 2.2f, 8);
    Mesh m = kit.Finish();
    FlatShade(m);
    return m;
}

Mesh BuildRoundTree() {
    MeshKit kit(2);
    kit.Cylinder(0, Vec3(0, 1.2f, 0), 0.25f, 2.4f, Axis::Y, 7);
    kit.Ellipsoid(1, Vec3(0, 3.9f, 0), Vec3(2.0f, 2.1f, 2.0f), 8, 5);
    kit.Ellipsoid(1, Vec3(0.9f, 3.2f, 0.4f), Vec3(1.2f, 1.1f, 1.2f), 6, 4);
    Mesh m = kit.Finish();
    FlatShade(m);
    return m;
}

Mesh BuildCoin() {
    MeshKit kit(1);
    kit.Cylinder(0, Vec3(0), 0.5f, 0.1f, Axis::Z, 20);
    kit.Cylinder(0, Vec3(0), 0.36f, 0.16f, Axis::Z, 20);
    return kit.Finish();
}

Mesh BuildHill() {
    const float radius = 30.0f, height = 8.0f, foot = -0.4f;
    const int rings = 10, segments = 28;
    Mesh m;
    // A raised cosine: flat at the foot, round at the top; a gentle ripple around it keeps hills
    // from looking turned on a lathe.
    auto at = [&](float r, float phi) {
        float t = r / radius;
        float ripple = 1.0f + 0.08f * t * std::sin(3.0f * phi + 0.7f) + 0.05f * t * std::sin(5.0f * phi + 2.1f);
        float y = foot + (height - foot) * 0.5f * (1.0f + std::cos(kPi * t));
        return Vec3(std::cos(phi) * r * ripple, y, std::sin(phi) * r * ripple);
    };
    m.positions.push_back(at(0, 0));
    for (int i = 1; i <= rings; ++i)
        for (int j = 0; j < segments; ++j)
            m.positions.push_back(at(radius * static_cast<float>(i) / static_cast<float>(rings),
                                     2 * kPi * static_cast<float>(j) / static_cast<float>(segments)));
    FinishDisc(m, rings, segments);
    return m;
}

Mesh BuildArrow(bool right) {
    // The outline's centre line: up the stem, a quarter turn, a short run, then the head.
    const float w = 0.2f, turn = 0.6f;
    std::vector<Vec2> line;
    line.push_back({-turn, -1.0f});
    line.push_back({-turn, 0.0f});
    for (int k = 1; k <= 6; ++k) {
        float a = kPi - 0.5f * kPi * static_cast<float>(k) / 6.0f;
        line.push_back({std::cos(a) * turn, std::sin(a) * turn});
    }
    line.push_back({0.35f, turn});
    Mesh m;
    auto add = [&](const Vec2& p) {
        m.positions.push_back(Vec3(right ? p.x : -p.x, p.y, 0));
        m.uvs.push_back(Vec2((p.x + 1.0f) * 0.5f, (p.y + 1.0f) * 0.5f));
        return static_cast<uint32_t>(m.positions.size() - 1);
    };
    std::vector<uint32_t> tris;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        Vec2 d = glm::normalize(line[i + 1] - line[i]);
        // Corners of the band take the mean of the neighbouring directions so it has no gaps.
        auto offset = [&](size_t k) {
            Vec2 dk = d;
            if (k > 0 && k + 1 < line.size()) dk = glm::normalize(line[k + 1] - line[k - 1]);
            return Vec2(-dk.y, dk.x) * w;
        };
        uint32_t a = add(line[i] + offset(i)), b = add(line[i] - offset(i));
        uint32_t c = add(line[i + 1] + offset(i + 1)), e = add(line[i + 1] - offset(i + 1));
        tris.insert(tris.end(), {a, c, b, b, c, e});
    }
    uint32_t h0 = add({0.35f, turn + 0.45f}), h1 = add({0.35f, turn - 0.45f}), h2 = add({1.0f, turn});
    tris.insert(tris.end(), {h0, h2, h1});
    // Front faces look towards −z (at a camera looking down +z); the back is a mirrored copy.
    const auto count = static_cast<uint32_t>(m.positions.size());
    for (size_t t = 0; t < tris.size(); t += 3) {
        uint32_t a = tris[t], b = tris[t + 1], c = tris[t + 2];
        Vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        if (n.z > 0) std::swap(b, c);
        m.indices.insert(m.indices.end(), {a, b, c, a + count, c + count, b + count});
    }
    for (uint32_t i = 0; i < count; ++i) {
        m.positions.push_back(m.positions[i]);
        m.uvs.push_back(m.uvs[i]);
    }
    m.normals.assign(count, Vec3(0, 0, -1));
    m.normals.resize(2 * count, Vec3(0, 0, 1));
    m.MarkChanged();
    return m;
}

Mesh BuildSleeper() {
    MeshKit kit(1);
    kit.Box(0, Vec3(-1.25f, -0.07f, -0.12f), Vec3(1.25f, 0.07f, 0.12f));
    return kit.Finish();
}

Mesh BuildRail() {
    MeshKit kit(1);
    kit.Box(0, Vec3(-0.036f, -0.045f, -0.5f), Vec3(0.036f, 0, 0.5f));
    kit.Box(0, Vec3(-0.009f, -0.13f, -0.5f), Vec3(0.009f, -0.045f, 0.5f));
    kit.Box(0, Vec3(-0.065f, -0.15f, -0.5f), Vec3(0.065f, -0.13f, 0.5f));
    return kit.Finish();
}
}  // namespace art
