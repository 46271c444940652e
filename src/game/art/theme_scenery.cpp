#include "game/art/theme_scenery.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "game/art/mesh_kit.h"

namespace art {
namespace {

float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A tapering limb from a (radius ra) to b (radius rb), `sides` faces round, closed at both ends.
void Limb(MeshKit& kit, int slot, const Vec3& a, const Vec3& b, float ra, float rb, int sides = 6) {
    const Vec3 z = glm::normalize(b - a);
    const Vec3 up = std::abs(z.y) < 0.99f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    const Vec3 x = glm::normalize(glm::cross(up, z)), y = glm::cross(z, x);
    std::vector<std::vector<Vec3>> rings(2);
    for (int k = 0; k < sides; ++k) {
        const float angle = 2 * kPi * static_cast<float>(k) / static_cast<float>(sides);
        const Vec3 d = x * std::cos(angle) + y * std::sin(angle);
        rings[0].push_back(a + d * ra);
        rings[1].push_back(b + d * rb);
    }
    kit.Skin(slot, rings, true, true, 20.0f);
}

// How much farther than round a lumpy solid reaches in direction d: a few slow waves, the same
// wherever it is asked, so the seams of a sphere stay closed.
float Lumps(const Vec3& d, float seed) {
    return 1.0f + 0.13f * std::sin(3.1f * d.x + 1.3f * d.z + seed) * std::cos(2.7f * d.y - 1.1f * d.x + 0.5f * seed) +
           0.07f * std::sin(5.3f * d.z + 4.1f * d.y + 2.0f * seed);
}

// A lumpy, low-poly ball (a boulder, a clump of a bush).
void LumpyBall(MeshKit& kit, int slot, const Vec3& centre, const Vec3& radii, float seed, int segments = 7,
               int rings = 5) {
    Mesh ball = Mesh::Sphere(1.0f, segments, rings);
    for (Vec3& p : ball.positions) {
        const Vec3 d = glm::length(p) > 1e-6f ? glm::normalize(p) : Vec3(0, 1, 0);
        p = centre + radii * d * Lumps(d, seed);
    }
    ball.RecalculateNormals();
    kit.Add(slot, ball);
}

// A ribbed column standing on `base`, rounded to a point at the top.
void RibbedColumn(MeshKit& kit, int slot, const Vec3& base, float radius, float height) {
    const int ribs = 10;
    auto ring = [&](float y, float r) {
        std::vector<Vec3> out;
        for (int k = 0; k < 2 * ribs; ++k) {
            const float angle = kPi * static_cast<float>(k) / static_cast<float>(ribs);
            const float rr = k % 2 ? r * 0.82f : r;  // the grooves between the ribs
            out.push_back(base + Vec3(std::cos(angle) * rr, y, std::sin(angle) * rr));
        }
        return out;
    };
    const float straight = height - radius;
    std::vector<std::vector<Vec3>> rings = {ring(0, radius), ring(straight * 0.5f, radius * 0.98f),
                                            ring(straight, radius)};
    for (float degrees : {35.0f, 65.0f}) {
        const float a = glm::radians(degrees);
        rings.push_back(ring(straight + radius * std::sin(a), radius * std::cos(a)));
    }
    rings.push_back(ring(height, 0));
    kit.Skin(slot, rings, true, true, 25.0f);
}

// A surface over a disc laid out like the hill, rings round its middle: `height(t, phi)` is y at
// the fraction t of the radius and the angle phi; uvs in metres / 8.
Mesh Mound(float radius, int rings, int segments, const std::function<float(float, float)>& height) {
    Mesh m;
    auto at = [&](float t, float phi) {
        return Vec3(std::cos(phi) * t * radius, height(t, phi), std::sin(phi) * t * radius);
    };
    m.positions.push_back(at(0, 0));
    for (int i = 1; i <= rings; ++i)
        for (int j = 0; j < segments; ++j)
            m.positions.push_back(at(static_cast<float>(i) / static_cast<float>(rings),
                                     2 * kPi * static_cast<float>(j) / static_cast<float>(segments)));
    FinishDisc(m, rings, segments);
    return m;
}

// Sorts the triangles into two slots, those `upper` picks last, each keeping its order.
void SplitInTwo(Mesh& m, const std::function<bool(const Vec3& a, const Vec3& b, const Vec3& c)>& upper) {
    std::vector<uint32_t> lower, top;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        auto& into = upper(m.positions[a], m.positions[b], m.positions[c]) ? top : lower;
        into.insert(into.end(), {a, b, c});
    }
    m.indices = lower;
    m.indices.insert(m.indices.end(), top.begin(), top.end());
    m.subMeshes = {SubMesh{0, static_cast<uint32_t>(lower.size())},
                   SubMesh{static_cast<uint32_t>(lower.size()), static_cast<uint32_t>(top.size())}};
}
}  // namespace

Mesh BuildSnowTree() {
    MeshKit kit(3);
    kit.Cylinder(0, Vec3(0, 0.8f, 0), 0.22f, 1.6f, Axis::Y, 7);
    struct Tier {
        float y, radius, height;
    };
    const Tier tiers[] = {{1.1f, 2.05f, 2.5f}, {2.2f, 1.7f, 2.3f}, {3.3f, 1.3f, 2.0f}, {4.3f, 0.85f, 1.7f}};
    const int segments = 9;
    for (const Tier& t : tiers) {
        kit.Cone(1, Vec3(0, t.y, 0), t.radius, t.height, segments);
        // Snow lies on the upper part of each tier, just proud of the needles, its lower edge
        // hanging in drifts between the branches so the dark skirt shows in teeth below it.
        auto needlesAt = [&](float y) { return t.radius * (1.0f - (y - t.y) / t.height); };
        const float edge = t.y + t.height * 0.4f, drift = t.height * 0.16f;
        std::vector<Vec3> rim;
        for (int k = 0; k < 2 * segments; ++k) {
            const float angle = kPi * static_cast<float>(k) / static_cast<float>(segments);
            const float y = k % 2 ? edge - drift : edge;
            const float r = needlesAt(y) + 0.1f;
            rim.push_back(Vec3(std::cos(angle) * r, y, std::sin(angle) * r));
        }
        const std::vector<Vec3> top(rim.size(), Vec3(0, t.y + t.height + 0.1f, 0));
        kit.Skin(2, {rim, top}, true, true, 0.0f);
    }
    Mesh m = kit.Finish();
    FlatShade(m);
    return m;
}

Mesh BuildBareTree() {
    MeshKit kit(1);
    Limb(kit, 0, Vec3(0, -0.15f, 0), Vec3(0, 2.5f, 0), 0.3f, 0.21f, 7);
    Limb(kit, 0, Vec3(0, 2.3f, 0), Vec3(0.25f, 5.6f, -0.1f), 0.2f, 0.05f, 6);
    // Five limbs spiralling up the trunk, each forking into two twigs, with a third from its middle.
    for (int k = 0; k < 5; ++k) {
        const float phi = 0.4f + 2 * kPi * static_cast<float>(k) / 5.0f + 0.3f * static_cast<float>(k % 2);
        const Vec3 out(std::cos(phi), 0, std::sin(phi));
        const Vec3 dir = glm::normalize(out * 0.75f + Vec3(0, 0.7f, 0));
        const float length = 2.2f - 0.2f * static_cast<float>(k);
        const Vec3 start(0, 2.1f + 0.45f * static_cast<float>(k), 0), end = start + dir * length;
        Limb(kit, 0, start, end, 0.14f, 0.07f, 5);
        const Vec3 side(-out.z, 0, out.x);
        for (float turn : {-0.55f, 0.55f}) {
            const Vec3 twig = glm::normalize(out * 0.6f + side * turn + Vec3(0, 0.9f, 0));
            Limb(kit, 0, end - dir * 0.05f, end + twig * 1.1f, 0.07f, 0.025f, 4);
        }
        const Vec3 middle = start + dir * (length * 0.5f);
        const Vec3 upward = glm::normalize(out * 0.3f + side * 0.4f + Vec3(0, 1.0f, 0));
        Limb(kit, 0, middle, middle + upward * 0.9f, 0.06f, 0.02f, 4);
    }
    Mesh m = kit.Finish();
    FlatShade(m);
    return m;
}

Mesh BuildCactus() {
    MeshKit kit(1);
    const float trunk = 0.42f;
    RibbedColumn(kit, 0, Vec3(0, -0.2f, 0), trunk, 5.4f);
    // Each arm leaves the trunk level, bends at an elbow and climbs.
    struct Arm {
        float phi, y, reach, radius, climb;
    };
    for (const Arm& a : {Arm{0.25f, 1.9f, 1.15f, 0.3f, 1.9f}, Arm{kPi + 0.4f, 2.6f, 1.0f, 0.27f, 1.4f}}) {
        const Vec3 out(std::cos(a.phi), 0, std::sin(a.phi));
        const Vec3 from(0, a.y, 0), elbow = from + out * a.reach + Vec3(0, 0.25f, 0);
        Limb(kit, 0, from, elbow, a.radius * 0.95f, a.radius * 0.9f, 10);
        kit.Ellipsoid(0, elbow, Vec3(a.radius * 0.92f), 10, 5);
        RibbedColumn(kit, 0, elbow, a.radius, a.climb);
    }
    Mesh m = kit.Finish();
    FlatShade(m);
    return m;
}

Mesh BuildShrub() {
    MeshKit kit(1);
    struct Clump {
        Vec3 centre, radii;
        float tone;
    };
    const Clump clumps[] = {{{0, 0.55f, 0}, {0.85f, 0.7f, 0.8f}, 1.0f},
                            {{0.72f, 0.35f, 0.4f}, {0.55f, 0.48f, 0.5f}, 0.84f},
                            {{-0.68f, 0.32f, -0.3f}, {0.58f, 0.45f, 0.52f}, 0.92f},
                            {{0.12f, 0.3f, -0.75f}, {0.5f, 0.42f, 0.45f}, 0.8f},
                            {{-0.3f, 0.3f, 0.72f}, {0.5f, 0.4f, 0.46f}, 0.88f},
                            {{0.3f, 0.95f, 0.15f}, {0.45f, 0.4f, 0.42f}, 1.05f}};
    float seed = 0.7f;
    for (const Clump& c : clumps) {
        kit.Tint(Color{c.tone, c.tone, c.tone * 0.95f, 1});
        LumpyBall(kit, 0, c.centre, c.radii, seed, 7, 5);
        seed += 1.9f;
    }
    // Dead twigs poking out of the top.
    kit.Tint(Color{0.62f, 0.55f, 0.45f, 1});
    for (int k = 0; k < 5; ++k) {
        const float phi = 1.3f * static_cast<float>(k);
        const Vec3 out(std::cos(phi), 0, std::sin(phi));
        const Vec3 from = Vec3(0, 0.5f, 0) + out * 0.3f;
        Limb(kit, 0, from, from + out * 0.55f + Vec3(0, 0.75f, 0), 0.035f, 0.015f, 4);
    }
    Mesh m = kit.Finish();
    FlatShade(m);
    return m;
}

Mesh BuildRock() {
    MeshKit kit(1);
    LumpyBall(kit, 0, Vec3(0, 0.5f, 0), Vec3(1.3f, 0.95f, 1.1f), 0.3f, 8, 6);
    LumpyBall(kit, 0, Vec3(1.15f, 0.22f, 0.55f), Vec3(0.7f, 0.55f, 0.62f), 2.9f, 7, 5);
    Mesh m = kit.Finish();
    // Sunk into the ground: a flat underside just below it.
    for (Vec3& p : m.positions) p.y = std::max(p.y, -0.2f);
    FlatShade(m);
    return m;
}

Mesh BuildDune() {
    const float radius = 30.0f, height = 9.0f, foot = -0.4f;
    return Mound(radius, 18, 44, [=](float t, float phi) {
        const float x = std::cos(phi) * t * radius, z = std::sin(phi) * t * radius;
        // The crest runs across x and curves downwind (+z) at its ends.
        const float d = z - (-4.0f + 0.014f * x * x);
        const float across =
            d < 0 ? std::pow(std::max(0.0f, 1.0f + d / 24.0f), 1.6f) : std::pow(std::max(0.0f, 1.0f - d / 7.5f), 1.3f);
        const float along = std::pow(std::max(0.0f, 1.0f - (x / 27.0f) * (x / 27.0f)), 0.8f);
        const float rim = 1.0f - std::pow(t, 8.0f);
        return foot + (height - foot) * across * along * rim;
    });
}

Mesh BuildMesa() {
    const float height = 18.0f, foot = -0.4f, shoulder = 0.38f * height;
    Mesh m = Mound(30.0f, 26, 40, [=](float t, float phi) {
        const float ragged =
            1.0f + 0.08f * std::sin(3 * phi + 1.0f) + 0.05f * std::sin(7 * phi + 2.3f) + 0.03f * std::sin(13 * phi);
        const float edge = 0.42f * ragged, cliffFoot = 0.53f * ragged;
        if (t <= edge) return height - 0.4f * t;
        if (t <= cliffFoot) return height - (height - shoulder) * Smooth((t - edge) / (cliffFoot - edge));
        const float u = (t - cliffFoot) / (1.0f - cliffFoot);
        return foot + (shoulder - foot) * std::pow(1.0f - u, 1.8f);
    });
    // Strata: bands of rock a couple of metres thick in alternating tones, the top and the scree lighter.
    const float tones[] = {1.0f, 0.84f, 0.93f, 0.78f};
    m.colors.clear();
    for (const Vec3& p : m.positions) {
        float k = p.y > height - 0.6f     ? 1.0f
                  : p.y < shoulder - 0.5f ? 0.9f
                                          : tones[static_cast<int>(std::floor(p.y / 2.3f)) % 4];
        m.colors.push_back(Color{k, k * 0.97f, k * 0.95f, 1});
    }
    FlatShade(m);
    return m;
}

Mesh BuildPeak() {
    const float height = 24.0f, foot = -0.4f;
    Mesh m = Mound(30.0f, 12, 32, [=](float t, float phi) {
        // Spurs run down from the summit between gullies.
        const float spurs =
            1.0f + 0.9f * t * (1.0f - t) * (std::sin(5 * phi + 0.7f) + 0.5f * std::sin(11 * phi + 2.0f));
        return foot + (height - foot) * std::pow(1.0f - t, 1.5f) * spurs;
    });
    SplitInTwo(m, [=](const Vec3& a, const Vec3& b, const Vec3& c) {
        const Vec3 middle = (a + b + c) / 3.0f;
        const float phi = std::atan2(middle.z, middle.x);
        return middle.y > height * 0.52f + 1.8f * std::sin(6 * phi + 1.0f) + 1.0f * std::sin(13 * phi);
    });
    FlatShade(m);
    return m;
}
}  // namespace art
