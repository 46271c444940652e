#include "game/art/rolling_stock.h"

#include "game/art/mesh_kit.h"
#include "game/art/running_gear.h"

namespace art {
namespace {
constexpr int kBody = 0, kDark = 1, kGlass = 2;

// The running gear every wagon shares: underframe, two bogies and both ends.
void WagonChassis(MeshKit& kit, float halfLength, float deckTop) {
    kit.Box(kDark, Vec3(-1.4f, deckTop - 0.28f, -halfLength), Vec3(1.4f, deckTop, halfLength));
    // Sole bars under the body give the side a visible dark line.
    kit.MirroredBox(kDark, Vec3(1.25f, deckTop - 0.42f, -halfLength + 0.3f),
                    Vec3(1.42f, deckTop - 0.2f, halfLength - 0.3f));
    const float bogieZ = halfLength - 2.2f;
    for (float z : {-bogieZ, bogieZ}) Bogie(kit, kDark, z, 0.45f, 1.9f, deckTop - 0.28f);
    EndGear(kit, kDark, halfLength, 1, deckTop - 0.45f, deckTop - 0.05f);
    EndGear(kit, kDark, -halfLength, -1, deckTop - 0.45f, deckTop - 0.05f);
}

constexpr float kWagonHalf = 6.8f;  // body ends; buffers reach 0.35 m further (14.2 m over buffers)
constexpr float kWagonDeck = 1.2f;
}  // namespace

Mesh BuildLocomotive() {
    MeshKit kit(3);
    const float deck = kLocoDeck, half = kLocoHalf;
    // Frame, fuel tank, bogies and ends.
    kit.Box(kDark, Vec3(-1.45f, deck - 0.32f, -half), Vec3(1.45f, deck, half));
    kit.Box(kDark, Vec3(-1.1f, 0.55f, -2.5f), Vec3(1.1f, deck - 0.32f, 2.5f));
    for (float z : {-4.9f, 4.9f}) Bogie(kit, kDark, z, 0.5f, 2.3f, deck - 0.32f);
    EndGear(kit, kDark, half, 1, 0.85f, deck - 0.1f);
    EndGear(kit, kDark, -half, -1, 0.85f, deck - 0.1f);

    // Long hood behind the cab, a short nose in front, the cab between; the hood is narrower so
    // the walkways stay free beside it.
    const std::vector<Vec2> hood = {{-1.1f, deck},  {1.1f, deck},    {1.1f, 3.2f},
                                    {0.85f, 3.45f}, {-0.85f, 3.45f}, {-1.1f, 3.2f}};
    kit.Prism(kBody, hood, -7.3f, 3.6f);
    const std::vector<Vec2> nose = {{-1.1f, deck}, {1.1f, deck},   {1.1f, 2.45f},
                                    {0.9f, 2.65f}, {-0.9f, 2.65f}, {-1.1f, 2.45f}};
    kit.Prism(kBody, nose, 6.4f, 7.3f);
    kit.Box(kBody, Vec3(-1.45f, deck, 3.6f), Vec3(1.45f, 3.85f, 6.4f));
    kit.Prism(kBody, RoofSection(1.5f, 3.85f, 0.15f), 3.5f, 6.5f);

    // Hood top details: exhaust stack, radiator grille, a horn on the cab roof.
    kit.Box(kDark, Vec3(-0.25f, 3.45f, -1.4f), Vec3(0.25f, 3.7f, -0.6f));
    kit.Box(kDark, Vec3(-0.7f, 3.45f, -6.7f), Vec3(0.7f, 3.5f, -4.4f));
    kit.MirroredBox(kDark, Vec3(1.1f, 2.0f, -6.9f), Vec3(1.12f, 3.0f, -4.3f));  // side grilles
    kit.Cylinder(kDark, Vec3(0.5f, 4.05f, 5.0f), 0.07f, 0.6f, Axis::Z, 6);

    // Handrails along the walkways, on posts.
    for (float side : {-1.0f, 1.0f}) {
        kit.Box(kDark, Vec3(side * 1.38f - 0.025f, 2.3f, -7.4f), Vec3(side * 1.38f + 0.025f, 2.35f, 3.6f));
        for (float z = -7.35f; z < 3.6f; z += 2.2f)
            kit.Box(kDark, Vec3(side * 1.38f - 0.025f, deck, z - 0.025f),
                    Vec3(side * 1.38f + 0.025f, 2.3f, z + 0.025f));
    }
    kit.Box(kDark, Vec3(-1.4f, 2.3f, 7.48f), Vec3(1.4f, 2.35f, 7.52f));
    kit.Box(kDark, Vec3(-1.4f, 2.3f, -7.52f), Vec3(1.4f, 2.35f, -7.48f));

    // Windscreen panes, side windows, cab rear windows above the hood.
    for (float side : {-1.0f, 1.0f}) {
        kit.Box(kGlass, Vec3(side > 0 ? 0.12f : -1.25f, 2.85f, 6.4f), Vec3(side > 0 ? 1.25f : -0.12f, 3.6f, 6.44f));
        kit.Box(kGlass, Vec3(side > 0 ? 1.45f : -1.49f, 2.7f, 4.0f), Vec3(side > 0 ? 1.49f : -1.45f, 3.55f, 6.0f));
        kit.Box(kGlass, Vec3(side > 0 ? 1.12f : -1.35f, 2.8f, 3.56f), Vec3(side > 0 ? 1.35f : -1.12f, 3.55f, 3.6f));
    }
    // Head- and tail lamps: a pair low on each end, one above the windscreen.
    for (float side : {-1.0f, 1.0f}) {
        kit.Cylinder(kGlass, Vec3(side * 0.62f, 2.05f, 7.32f), 0.14f, 0.06f, Axis::Z, 10);
        kit.Cylinder(kGlass, Vec3(side * 0.62f, 2.05f, -7.32f), 0.14f, 0.06f, Axis::Z, 10);
    }
    kit.Cylinder(kGlass, Vec3(0, 3.72f, 6.43f), 0.12f, 0.06f, Axis::Z, 10);

    Mesh m = kit.Finish();
    ProjectLivery(m, kBody, deck, 4.0f);
    return m;
}

Mesh BuildCoach() {
    MeshKit kit(2);
    WagonChassis(kit, kWagonHalf, kWagonDeck);
    kit.Box(kBody, Vec3(-1.45f, kWagonDeck, -kWagonHalf), Vec3(1.45f, 3.7f, kWagonHalf));
    kit.Prism(kDark, RoofSection(1.47f, 3.7f, 0.35f), -kWagonHalf, kWagonHalf);
    // Seven windows a side, set a little proud of the body so they read as dark glass; doors near the ends.
    for (float side : {-1.0f, 1.0f}) {
        const float x0 = side > 0 ? 1.45f : -1.48f, x1 = side > 0 ? 1.48f : -1.45f;
        for (int i = 0; i < 7; ++i) {
            float z = -4.5f + 1.5f * static_cast<float>(i);
            kit.Box(kDark, Vec3(x0, 2.35f, z - 0.55f), Vec3(x1, 3.25f, z + 0.55f));
        }
        for (float z : {-5.9f, 5.9f}) kit.Box(kDark, Vec3(x0, 1.35f, z - 0.45f), Vec3(x1, 3.35f, z + 0.45f));
    }
    // Gangway bellows at both ends.
    kit.Box(kDark, Vec3(-0.6f, 1.35f, kWagonHalf), Vec3(0.6f, 3.4f, kWagonHalf + 0.2f));
    kit.Box(kDark, Vec3(-0.6f, 1.35f, -kWagonHalf - 0.2f), Vec3(0.6f, 3.4f, -kWagonHalf));
    Mesh m = kit.Finish();
    ProjectLivery(m, kBody, kWagonDeck, 3.7f);
    return m;
}

Mesh BuildBoxcar() {
    MeshKit kit(2);
    WagonChassis(kit, kWagonHalf, kWagonDeck);
    kit.Box(kBody, Vec3(-1.45f, kWagonDeck, -kWagonHalf + 0.1f), Vec3(1.45f, 3.85f, kWagonHalf - 0.1f));
    kit.Prism(kDark, RoofSection(1.5f, 3.85f, 0.18f), -kWagonHalf, kWagonHalf);
    for (float side : {-1.0f, 1.0f}) {
        const float x0 = side > 0 ? 1.45f : -1.51f, x1 = side > 0 ? 1.51f : -1.45f;
        // Vertical ribs, leaving the middle free for the door.
        for (int i = 0; i < 5; ++i)
            for (float sign : {-1.0f, 1.0f}) {
                float z = sign * (1.9f + 1.1f * static_cast<float>(i));
                kit.Box(kDark, Vec3(x0, kWagonDeck, z - 0.05f), Vec3(x1, 3.85f, z + 0.05f));
            }
        // Sliding door: rails above and below, two edges and a handle.
        kit.Box(kDark, Vec3(x0, 3.55f, -1.7f), Vec3(x1, 3.65f, 1.7f));
        kit.Box(kDark, Vec3(x0, kWagonDeck, -1.7f), Vec3(x1, kWagonDeck + 0.1f, 1.7f));
        for (float z : {-0.85f, 0.85f})
            kit.Box(kDark, Vec3(x0, kWagonDeck + 0.1f, z - 0.06f), Vec3(x1, 3.55f, z + 0.06f));
        kit.Box(kDark, Vec3(side > 0 ? x1 : x0 - 0.04f, 2.2f, 0.55f), Vec3(side > 0 ? x1 + 0.04f : x0, 2.6f, 0.65f));
    }
    Mesh m = kit.Finish();
    ProjectLivery(m, kBody, kWagonDeck, 3.85f);
    return m;
}

Mesh BuildCoilWagon() {
    MeshKit kit(3);
    WagonChassis(kit, kWagonHalf, 1.0f);
    // The deck's side sills and the low end walls carry the livery.
    kit.Box(kBody, Vec3(-1.42f, 1.0f, -kWagonHalf), Vec3(1.42f, 1.35f, kWagonHalf));
    for (float sign : {-1.0f, 1.0f})
        kit.Box(kBody, Vec3(-1.42f, 1.35f, sign > 0 ? kWagonHalf - 0.2f : -kWagonHalf),
                Vec3(1.42f, 2.1f, sign > 0 ? kWagonHalf : -kWagonHalf + 0.2f));
    // Three coils lying across the wagon in V-shaped cradles.
    const float outer = 0.85f, inner = 0.32f;
    for (float z : {-4.0f, 0.0f, 4.0f}) {
        for (float sign : {-1.0f, 1.0f})
            kit.BoxAt(kDark, Vec3(0, 1.55f, z + sign * 0.52f), Vec3(1.9f, 0.3f, 0.6f), Vec3(sign * 35.0f, 0, 0));
        kit.Tube(2, Vec3(0, 1.35f + outer + 0.05f, z), outer, inner, 1.5f, Axis::X, 16);
    }
    // Stanchions along the sides.
    for (float z = -5.6f; z <= 5.7f; z += 2.8f)
        kit.MirroredBox(kDark, Vec3(1.3f, 1.35f, z - 0.06f), Vec3(1.42f, 1.9f, z + 0.06f));
    Mesh m = kit.Finish();
    ProjectLivery(m, kBody, 1.0f, 1.36f);  // the whole livery on the deck sill; end walls take the trim
    return m;
}

Mesh BuildTanker() {
    MeshKit kit(2);
    WagonChassis(kit, kWagonHalf, kWagonDeck);
    const float radius = 1.25f, axisY = kWagonDeck + 0.08f + radius, tankHalf = 5.9f;
    kit.Cylinder(kBody, Vec3(0, axisY, 0), radius, 2 * tankHalf, Axis::Z, 18);
    // Dished ends.
    for (float sign : {-1.0f, 1.0f})
        kit.Ellipsoid(kBody, Vec3(0, axisY, sign * tankHalf), Vec3(radius, radius, 0.45f), 18, 8);
    // Saddles, a dome with its filler hatch, a walkway plate, a grab rail along each side.
    for (float z : {-3.8f, 3.8f})
        kit.Box(kDark, Vec3(-1.05f, kWagonDeck, z - 0.25f), Vec3(1.05f, axisY - 0.6f, z + 0.25f));
    kit.Cylinder(kDark, Vec3(0, axisY + radius + 0.05f, 0), 0.5f, 0.3f, Axis::Y, 12);
    kit.Cylinder(kDark, Vec3(0, axisY + radius + 0.22f, 0), 0.3f, 0.06f, Axis::Y, 10);
    kit.Box(kDark, Vec3(-0.45f, axisY + radius - 0.02f, -1.6f), Vec3(0.45f, axisY + radius + 0.05f, 1.6f));
    kit.MirroredBox(kDark, Vec3(radius + 0.04f, axisY - 0.03f, -tankHalf),
                    Vec3(radius + 0.09f, axisY + 0.03f, tankHalf));
    Mesh m = kit.Finish();
    ProjectLivery(m, kBody, kWagonDeck + 0.08f, axisY + radius);
    return m;
}
}  // namespace art
