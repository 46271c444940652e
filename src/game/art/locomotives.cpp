#include "game/art/locomotives.h"

#include <cmath>

#include "game/art/mesh_kit.h"
#include "game/art/rolling_stock.h"
#include "game/art/running_gear.h"

namespace art {
namespace {
constexpr int kBody = 0, kDark = 1, kGlass = 2;

// A thin panel on the side of the body whose surface is at |x| = `face`, standing `depth` proud of it.
void SidePanel(MeshKit& kit, int slot, float side, float face, float depth, float y0, float y1, float z0, float z1) {
    const float a = side * face, b = side * (face + depth);
    kit.Box(slot, Vec3(std::min(a, b), y0, z0), Vec3(std::max(a, b), y1, z1));
}

// A door drawn as its outline (the sill is the body's own edge) with a small window, on both sides.
void Doors(MeshKit& kit, float face, float y0, float y1, float z0, float z1) {
    const float w = 0.06f;
    for (float side : {-1.0f, 1.0f}) {
        SidePanel(kit, kDark, side, face, 0.03f, y1 - w, y1, z0, z1);
        SidePanel(kit, kDark, side, face, 0.03f, y0, y1, z0, z0 + w);
        SidePanel(kit, kDark, side, face, 0.03f, y0, y1, z1 - w, z1);
        SidePanel(kit, kGlass, side, face, 0.02f, y1 - 0.75f, y1 - 0.18f, z0 + 0.14f, z1 - 0.14f);
    }
}

// A grille of horizontal slats in a frame, on both sides.
void Louvres(MeshKit& kit, float face, float y0, float y1, float z0, float z1, int slats) {
    for (float side : {-1.0f, 1.0f}) {
        SidePanel(kit, kDark, side, face, 0.015f, y0, y1, z0, z1);
        const float step = (y1 - y0) / static_cast<float>(slats);
        for (int i = 0; i < slats; ++i) {
            const float y = y0 + step * static_cast<float>(i);
            SidePanel(kit, kDark, side, face, 0.05f, y + step * 0.2f, y + step * 0.55f, z0 + 0.05f, z1 - 0.05f);
        }
    }
}

std::vector<Vec3> At(const std::vector<Vec2>& section, float z) {
    std::vector<Vec3> ring;
    for (const Vec2& p : section) ring.push_back(Vec3(p.x, p.y, z));
    return ring;
}

// A single-arm pantograph on four insulators, its hinge towards `facing` (±1 along z); `lift`
// runs from 0 (folded down on the roof) to 1 (raised towards the wire).
void Pantograph(MeshKit& kit, float roof, float z, float facing, float lift) {
    for (float x : {-0.45f, 0.45f})
        for (float dz : {-0.45f, 0.45f})
            kit.Box(kDark, Vec3(x - 0.06f, roof, z + dz - 0.06f), Vec3(x + 0.06f, roof + 0.18f, z + dz + 0.06f));
    kit.MirroredBox(kDark, Vec3(0.4f, roof + 0.18f, z - 0.55f), Vec3(0.5f, roof + 0.25f, z + 0.55f));
    const Vec3 hinge(0, roof + 0.3f, z + facing * 0.5f);
    const Vec3 knee(0, roof + 0.36f + 0.5f * lift, z - facing * (1.05f - 0.15f * lift));
    const Vec3 head(0, roof + 0.45f + 0.85f * lift, z + facing * (0.45f - 0.2f * lift));
    for (float x : {-0.3f, 0.3f}) kit.Beam(kDark, hinge + Vec3(x, 0, 0), knee + Vec3(x * 0.2f, 0, 0), 0.07f);
    kit.Beam(kDark, knee, head, 0.06f);
    // The collector head: two strips across the roof, the front one with down-turned horns.
    for (float dz : {-0.15f, 0.15f}) {
        const Vec3 c = head + Vec3(0, 0.04f, dz * facing);
        kit.Beam(kDark, c - Vec3(0.7f, 0, 0), c + Vec3(0.7f, 0, 0), 0.07f);
        if (dz > 0)
            for (float side : {-1.0f, 1.0f})
                kit.Beam(kDark, c + Vec3(side * 0.7f, 0, 0), c + Vec3(side * 0.9f, -0.14f, 0), 0.05f);
    }
    kit.Beam(kDark, head - Vec3(0, 0, 0.18f), head + Vec3(0, 0, 0.18f), 0.05f);
}
}  // namespace

Mesh BuildElectricLocomotive() {
    MeshKit kit(3);
    const float deck = kLocoDeck, half = kLocoHalf;
    // Frame, the transformer and batteries slung between the bogies, bogies, ends and snow ploughs.
    kit.Box(kDark, Vec3(-1.45f, deck - 0.32f, -half), Vec3(1.45f, deck, half));
    kit.Box(kDark, Vec3(-1.15f, 0.6f, -2.1f), Vec3(1.15f, deck - 0.32f, 2.1f));
    kit.Box(kDark, Vec3(-0.9f, 0.75f, -2.7f), Vec3(0.9f, deck - 0.32f, -2.1f));
    for (float z : {-4.55f, 4.55f}) Bogie(kit, kDark, z, 0.5f, 2.5f, deck - 0.32f);
    for (float sign : {-1.0f, 1.0f}) {
        EndGear(kit, kDark, sign * half, sign, 0.85f, deck - 0.1f);
        kit.Plate(kDark,
                  {Vec3(-1.0f, 0.3f, sign * 7.58f), Vec3(1.0f, 0.3f, sign * 7.58f), Vec3(1.2f, 0.86f, sign * 7.5f),
                   Vec3(-1.2f, 0.86f, sign * 7.5f)},
                  Vec3(0, 0, -sign * 0.08f));
    }

    // The body: flat sides, bevelled roof edges, and at each end a windscreen raked back from the
    // waist, so the cab ends read from the side as well as from the front.
    const float roof = 3.95f, waist = 2.62f, rake = 0.55f, bodyEnd = 7.4f;
    const std::vector<Vec2> full = {{-1.45f, deck}, {1.45f, deck},  {1.45f, 3.5f},  {1.34f, 3.8f},
                                    {1.05f, roof},  {-1.05f, roof}, {-1.34f, 3.8f}, {-1.45f, 3.5f}};
    std::vector<Vec2> foot = full;
    for (Vec2& p : foot)
        if (p.y > deck + 0.01f) p.y = waist;
    kit.Skin(kBody, {At(foot, -bodyEnd), At(full, -bodyEnd + rake), At(full, bodyEnd - rake), At(foot, bodyEnd)}, true,
             true);

    // Windscreens on the raked ends, split by a pillar, a lamp above them and two below.
    for (float sign : {-1.0f, 1.0f}) {
        auto onRake = [&](float x, float f) {  // f: 0 at the waist, 1 at the roof
            float y = waist + (roof - waist) * f;
            return Vec3(x, y, sign * (bodyEnd - rake * f) + sign * 0.015f);
        };
        const Vec3 out = Vec3(0, rake, sign * (roof - waist)) * (0.03f / std::hypot(rake, roof - waist));
        for (float side : {-1.0f, 1.0f}) {
            const float x0 = side * 0.08f, x1 = side * 1.18f;
            kit.Plate(kGlass, {onRake(x0, 0.14f), onRake(x1, 0.14f), onRake(x1, 0.8f), onRake(x0, 0.8f)}, out);
            kit.Cylinder(kGlass, Vec3(side * 0.88f, 1.95f, sign * (bodyEnd + 0.02f)), 0.17f, 0.06f, Axis::Z, 6);
        }
        kit.Plate(kGlass, {onRake(-0.25f, 0.86f), onRake(0.25f, 0.86f), onRake(0.25f, 0.96f), onRake(-0.25f, 0.96f)},
                  out);
        // Cab side windows and the cab doors.
        for (float side : {-1.0f, 1.0f})
            SidePanel(kit, kGlass, side, 1.45f, 0.03f, 2.8f, 3.4f, sign > 0 ? 5.95f : -6.75f,
                      sign > 0 ? 6.75f : -5.95f);
        Doors(kit, 1.45f, deck + 0.12f, 3.5f, sign > 0 ? 5.0f : -5.75f, sign > 0 ? 5.75f : -5.0f);
        // Horns on the cab roof.
        kit.Box(kDark, Vec3(0.48f, roof, sign * 5.9f - 0.25f), Vec3(0.62f, roof + 0.14f, sign * 5.9f + 0.25f));
    }

    // Machine room louvres between the cabs, in three panels a side.
    for (int i = 0; i < 3; ++i) {
        const float z = -3.2f + 3.2f * static_cast<float>(i);
        Louvres(kit, 1.45f, 2.75f, 3.35f, z - 1.35f, z + 1.35f, 2);
    }

    // Roof gear: a pantograph over each bogie (the rear one raised), the busbar that joins them on
    // its insulators, the main breaker in the middle and two resistor covers.
    Pantograph(kit, roof, -4.2f, -1, 0.85f);
    Pantograph(kit, roof, 4.2f, 1, 0.0f);
    for (float z : {-2.6f, 0.0f, 2.6f})
        kit.Box(kDark, Vec3(0.56f, roof, z - 0.06f), Vec3(0.68f, roof + 0.3f, z + 0.06f));
    kit.Cylinder(kDark, Vec3(0.62f, roof + 0.31f, 0), 0.045f, 8.0f, Axis::Z, 6);
    kit.Box(kDark, Vec3(-0.55f, roof, -0.7f), Vec3(0.25f, roof + 0.35f, 0.7f));
    for (float z : {-2.0f, 2.0f}) {
        kit.Box(kDark, Vec3(-0.95f, roof, z - 0.9f), Vec3(0.35f, roof + 0.22f, z + 0.9f));
        kit.Box(kDark, Vec3(-0.85f, roof + 0.22f, z - 0.8f), Vec3(0.25f, roof + 0.26f, z + 0.8f));
    }

    Mesh m = kit.Finish();
    ProjectLivery(m, kBody, deck, roof);
    return m;
}

Mesh BuildExpressLocomotive() {
    MeshKit kit(3);
    const float skirt = 0.95f, roof = 3.85f, width = 1.45f;
    // Frame and running gear; the front bogie sits well back under the nose.
    kit.Box(kDark, Vec3(-1.3f, 0.9f, -kLocoHalf), Vec3(1.3f, 1.2f, 5.0f));
    kit.Box(kDark, Vec3(-1.1f, 0.55f, -2.3f), Vec3(1.1f, 0.9f, 1.4f));
    for (float z : {-4.7f, 3.3f}) Bogie(kit, kDark, z, 0.46f, 2.5f, 0.9f);
    EndGear(kit, kDark, -kLocoHalf, -1, 0.8f, 1.35f);

    // Cross-section: skirted sides, a round shoulder and roof. `h` is the height from skirt to roof.
    auto section = [](float w, float yb, float yt, float z) {
        const float h = yt - yb;
        const std::vector<Vec2> right = {{0.88f, 0.0f}, {1.0f, 0.1f},   {1.0f, 0.62f},
                                         {0.95f, 0.8f}, {0.8f, 0.925f}, {0.48f, 1.0f}};
        std::vector<Vec3> ring;
        for (const Vec2& p : right) ring.push_back(Vec3(p.x * w, yb + p.y * h, z));
        for (auto it = right.rbegin(); it != right.rend(); ++it) ring.push_back(Vec3(-it->x * w, yb + it->y * h, z));
        return ring;
    };
    // The nose: from z0 the roof falls away in a long curve to a low rounded tip at the buffer line,
    // narrowing in plan as it goes.
    const float z0 = 1.4f, tipZ = kLocoHalf + kBufferReach - 0.005f, tipTop = 1.6f;
    auto noseTop = [&](float t) { return tipTop + (roof - tipTop) * (1.0f - std::pow(t, 1.55f)); };
    auto noseBottom = [&](float t) { return skirt + 0.28f * std::pow(t, 3.0f); };
    auto noseWidth = [&](float t) { return width - 0.95f * std::pow(t, 1.9f); };
    auto noseZ = [&](float t) { return z0 + (tipZ - 0.18f - z0) * t; };
    std::vector<std::vector<Vec3>> rings;
    rings.push_back(section(width - 0.08f, skirt + 0.06f, roof - 0.08f, -7.35f));
    rings.push_back(section(width, skirt, roof, -7.2f));
    const int noseSteps = 12;
    for (int i = 0; i <= noseSteps; ++i) {
        const float t = static_cast<float>(i) / noseSteps;
        rings.push_back(section(noseWidth(t), noseBottom(t), noseTop(t), noseZ(t)));
    }
    // A last, smaller ring rounds the tip off.
    {
        const float yb = noseBottom(1), yt = noseTop(1), mid = (yb + yt) * 0.5f;
        auto tip = section(noseWidth(1) * 0.7f, mid - (mid - yb) * 0.55f, mid + (yt - mid) * 0.55f, tipZ);
        rings.push_back(tip);
    }
    kit.Skin(kBody, rings, true, true, 38.0f);

    // Wrap-round windscreen lying on the nose in a dark surround, each a little proud of the one below.
    auto onNose = [&](float t0, float t1, size_t k0, size_t k1, float lift) {
        std::vector<std::vector<Vec3>> strip;
        for (int i = 0; i <= 5; ++i) {
            const float t = t0 + (t1 - t0) * static_cast<float>(i) / 5.0f;
            auto ring = section(noseWidth(t), noseBottom(t), noseTop(t), noseZ(t));
            const Vec3 centre(0, noseBottom(t) + 0.4f * (noseTop(t) - noseBottom(t)), noseZ(t));
            std::vector<Vec3> row;
            for (size_t k = k0; k <= k1; ++k) row.push_back(ring[k] + glm::normalize(ring[k] - centre) * lift);
            strip.push_back(row);
        }
        return strip;
    };
    kit.Skin(kDark, onNose(0.06f, 0.5f, 2, 9, 0.02f), false, false, 50.0f);
    kit.Skin(kGlass, onNose(0.1f, 0.45f, 2, 9, 0.04f), false, false, 50.0f);

    // Lamps on the shoulders of the nose and a dark spoiler under it.
    kit.Skin(kGlass, onNose(0.66f, 0.8f, 3, 4, 0.025f), false, false, 50.0f);
    kit.Skin(kGlass, onNose(0.66f, 0.8f, 7, 8, 0.025f), false, false, 50.0f);
    kit.Skin(
        kDark,
        {{Vec3(-1.2f, 0.5f, 5.3f), Vec3(1.2f, 0.5f, 5.3f), Vec3(1.3f, 1.0f, 5.3f), Vec3(-1.3f, 1.0f, 5.3f)},
         {Vec3(-0.45f, 0.62f, 7.3f), Vec3(0.45f, 0.62f, 7.3f), Vec3(0.5f, 1.15f, 7.55f), Vec3(-0.5f, 1.15f, 7.55f)}},
        true, true, 0.0f);

    // Cab side windows behind the screen, cooling grilles and doors along the machine room.
    for (float side : {-1.0f, 1.0f}) SidePanel(kit, kGlass, side, width, 0.03f, 2.75f, 3.2f, 1.3f, 2.0f);
    Doors(kit, width, 1.3f, 3.25f, 0.35f, 1.05f);
    Doors(kit, width, 1.3f, 3.25f, -6.95f, -6.25f);
    for (int i = 0; i < 3; ++i) {
        const float z = -5.0f + 1.9f * static_cast<float>(i);
        Louvres(kit, width, 2.78f, 3.22f, z - 0.85f, z + 0.85f, 2);
    }

    // The rear end: a gangway door and tail lamps; on the roof a low fairing and a folded pantograph.
    kit.Box(kDark, Vec3(-0.5f, 1.3f, -7.42f), Vec3(0.5f, 3.3f, -7.35f));
    for (float side : {-1.0f, 1.0f}) kit.Cylinder(kGlass, Vec3(side * 0.95f, 1.7f, -7.37f), 0.12f, 0.06f, Axis::Z, 10);
    kit.Skin(kBody,
             {section(0.7f, roof - 0.1f, roof + 0.12f, -6.9f), section(0.85f, roof - 0.1f, roof + 0.2f, -6.5f),
              section(0.85f, roof - 0.1f, roof + 0.2f, -2.0f), section(0.7f, roof - 0.1f, roof + 0.08f, -1.2f)},
             true, true, 38.0f);
    Pantograph(kit, roof + 0.15f, -4.2f, -1, 0.0f);

    Mesh m = kit.Finish();
    ProjectLivery(m, kBody, skirt, roof);
    return m;
}
}  // namespace art
