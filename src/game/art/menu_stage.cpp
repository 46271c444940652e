#include "game/art/menu_stage.h"

#include <cmath>

#include "game/art/mesh_kit.h"
#include "game/art/rolling_stock.h"

namespace art {
namespace {

Color Grey(float k) { return Color{k, k, k, 1}; }

// A rectangle with rounded corners in the xz plane at height y, as a ring of points; every ring
// made with the same `steps` has its points in the same order, so rings stack into a skin.
std::vector<Vec3> RoundedRect(float halfX, float halfZ, float radius, float y, int steps = 4) {
    std::vector<Vec3> ring;
    const Vec2 corners[4] = {{halfX - radius, halfZ - radius},
                             {-(halfX - radius), halfZ - radius},
                             {-(halfX - radius), -(halfZ - radius)},
                             {halfX - radius, -(halfZ - radius)}};
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k <= steps; ++k) {
            const float a = 0.5f * kPi * (static_cast<float>(c) + static_cast<float>(k) / static_cast<float>(steps));
            ring.push_back(Vec3(corners[c].x + radius * std::cos(a), y, corners[c].y + radius * std::sin(a)));
        }
    return ring;
}

// A slab with rounded corners from y0 to y1, its outline grown by `bevel` between its edges, so
// both its top and bottom edges are bevelled (a negative bevel pulls the middle in instead).
void RoundedSlab(MeshKit& kit, int slot, float halfX, float halfZ, float radius, float y0, float y1, float bevel) {
    const float e = std::min(std::abs(bevel), (y1 - y0) * 0.45f);
    const float grow = bevel > 0 ? bevel : 0, shrink = bevel < 0 ? -bevel : 0;
    kit.Skin(slot,
             {RoundedRect(halfX - shrink, halfZ - shrink, radius - shrink, y0),
              RoundedRect(halfX + grow, halfZ + grow, radius + grow, y0 + e),
              RoundedRect(halfX + grow, halfZ + grow, radius + grow, y1 - e),
              RoundedRect(halfX - shrink, halfZ - shrink, radius - shrink, y1)},
             true, true, 30.0f);
}
}  // namespace

Mesh BuildDisplayStand() {
    MeshKit kit(2);
    const float halfX = kStandHalfWidth, halfZ = kStandHalfLength;
    // The plinth in a darker stone, then the light trim round its top, then the deck inlay.
    kit.Tint(Grey(0.7f));
    RoundedSlab(kit, 0, halfX - 0.1f, halfZ - 0.1f, 1.0f, 0.0f, 0.44f, 0.1f);
    kit.Tint(Grey(1.0f));
    RoundedSlab(kit, 0, halfX - 0.08f, halfZ - 0.08f, 1.0f, 0.42f, 0.62f, 0.08f);
    kit.Tint(Grey(0.82f));
    RoundedSlab(kit, 0, halfX - 0.42f, halfZ - 0.42f, 0.7f, 0.6f, 0.64f, -0.02f);

    // The track bed, its shoulders sloping down to the deck, with sleepers and rails on it.
    const float bedHalf = halfZ - 0.6f, bedTop = 0.8f;
    kit.Tint(Color{0.42f, 0.4f, 0.4f, 1});
    kit.Skin(0,
             {{Vec3(-1.75f, 0.63f, -bedHalf), Vec3(1.75f, 0.63f, -bedHalf), Vec3(1.4f, bedTop, -bedHalf + 0.3f),
               Vec3(-1.4f, bedTop, -bedHalf + 0.3f)},
              {Vec3(-1.75f, 0.63f, bedHalf), Vec3(1.75f, 0.63f, bedHalf), Vec3(1.4f, bedTop, bedHalf - 0.3f),
               Vec3(-1.4f, bedTop, bedHalf - 0.3f)}},
             true, true, 20.0f);
    const float sleeperTop = kStandRailTop - 0.15f;
    kit.Tint(Grey(0.78f));
    for (float z = -bedHalf + 0.55f; z <= bedHalf - 0.5f; z += 0.65f)
        kit.Box(0, Vec3(-1.25f, bedTop - 0.02f, z - 0.12f), Vec3(1.25f, sleeperTop, z + 0.12f));
    kit.Tint(Grey(1.0f));
    const float railHalf = bedHalf - 0.35f;
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * kGauge * 0.5f;
        kit.Box(1, Vec3(x - 0.036f, kStandRailTop - 0.045f, -railHalf), Vec3(x + 0.036f, kStandRailTop, railHalf));
        kit.Box(1, Vec3(x - 0.01f, sleeperTop + 0.02f, -railHalf), Vec3(x + 0.01f, kStandRailTop - 0.045f, railHalf));
        kit.Box(1, Vec3(x - 0.065f, sleeperTop, -railHalf), Vec3(x + 0.065f, sleeperTop + 0.02f, railHalf));
    }
    return kit.Finish();
}

Mesh BuildDepotHall() {
    constexpr int kWall = 0, kRoof = 1, kSteel = 2, kGlass = 3;
    MeshKit kit(4);
    const float x0 = kHallFront, x1 = kHallBack, half = kHallHalfLength, eaves = kHallEaves, ridge = kHallRidge;
    const float ridgeX = (x0 + x1) * 0.5f, wall = 0.4f;
    const int bays = 8;
    const float bay = 2 * half / static_cast<float>(bays);

    // The floor, reaching out in front of the open side, with a light line along the edge.
    kit.Tint(Grey(0.8f));
    kit.Box(kWall, Vec3(x0 - 6.0f, -0.25f, -half - wall), Vec3(x1 + wall, 0.0f, half + wall));
    kit.Tint(Grey(1.0f));
    kit.Box(kWall, Vec3(x0 - 0.35f, 0.0f, -half), Vec3(x0 - 0.1f, 0.01f, half));

    // A wall with a tall window in each bay: a darker base, piers between the windows, a band
    // above them, glass in a grid of bars and a ledge under each. `place` puts one piece between
    // a and b along the wall, from y0 to y1, at a depth through the wall given by its kind.
    enum Depth { kSolid, kPane, kBars, kLedge };
    auto depth = [&](Depth d) {
        switch (d) {
            case kPane:
                return Vec2(wall * 0.5f - 0.05f, wall * 0.5f + 0.05f);
            case kBars:
                return Vec2(wall * 0.5f - 0.1f, wall * 0.5f + 0.1f);
            case kLedge:
                return Vec2(-0.15f, wall + 0.15f);
            default:
                return Vec2(0, wall);
        }
    };
    auto windowWall = [&](int count, float from, float to, auto&& place) {
        const float step = (to - from) / static_cast<float>(count), sill = 2.0f, head = 7.4f, pane = step * 0.62f;
        kit.Tint(Grey(0.8f));
        place(kWall, from, to, 0.0f, sill, kSolid);
        kit.Tint(Grey(0.96f));
        place(kWall, from, to, head, eaves, kSolid);
        for (int i = 0; i <= count; ++i) {
            const float c = from + step * static_cast<float>(i);
            const float a = i == 0 ? c : c - (step - pane) * 0.5f, b = i == count ? c : c + (step - pane) * 0.5f;
            place(kWall, a, b, sill, head, kSolid);
        }
        for (int i = 0; i < count; ++i) {
            const float c = from + step * (static_cast<float>(i) + 0.5f);
            place(kWall, c - pane * 0.5f - 0.1f, c + pane * 0.5f + 0.1f, sill - 0.15f, sill, kLedge);
            kit.Tint(Grey(1.0f));
            place(kGlass, c - pane * 0.5f, c + pane * 0.5f, sill, head, kPane);
            for (float f : {-1.0f / 6, 1.0f / 6})
                place(kSteel, c + pane * f - 0.06f, c + pane * f + 0.06f, sill, head, kBars);
            for (float y : {sill + (head - sill) / 3, sill + 2 * (head - sill) / 3})
                place(kSteel, c - pane * 0.5f, c + pane * 0.5f, y - 0.06f, y + 0.06f, kBars);
            kit.Tint(Grey(0.96f));
        }
        kit.Tint(Grey(1.0f));
    };
    // The back wall runs along z, its inner face at x1; it takes in the corners.
    windowWall(bays, -half - wall, half + wall, [&](int slot, float a, float b, float y0, float y1, Depth d) {
        const Vec2 t = depth(d);
        kit.Box(slot, Vec3(x1 + t.x, y0, a), Vec3(x1 + t.y, y1, b));
    });
    // The end walls run across x, from the open front to the back wall.
    for (float sign : {-1.0f, 1.0f}) {
        const float face = sign * half;
        windowWall(3, x0, x1, [&](int slot, float a, float b, float y0, float y1, Depth d) {
            const Vec2 t = depth(d) * sign + Vec2(face);
            kit.Box(slot, Vec3(a, y0, std::min(t.x, t.y)), Vec3(b, y1, std::max(t.x, t.y)));
        });
        // The gable above the eaves, with a round window.
        kit.Tint(Grey(0.96f));
        kit.Prism(kWall, {{x0, eaves}, {x1, eaves}, {ridgeX, ridge}}, std::min(face, face + sign * wall),
                  std::max(face, face + sign * wall));
        kit.Tint(Grey(1.0f));
        kit.Cylinder(kGlass, Vec3(ridgeX, eaves + 1.7f, face + sign * wall * 0.5f), 1.0f, wall + 0.1f, Axis::Z, 16);
        kit.Tube(kSteel, Vec3(ridgeX, eaves + 1.7f, face + sign * wall * 0.5f), 1.12f, 0.98f, wall + 0.2f, Axis::Z, 16);
    }

    // Steel posts against the back wall under each truss; along the open front only a post at
    // each corner and one in from it, so a girder spans the 40 m opening in the middle.
    for (int i = 0; i <= bays; ++i) {
        const float z = -half + bay * static_cast<float>(i);
        kit.Box(kSteel, Vec3(x1 - 0.35f, 0.0f, z - 0.2f), Vec3(x1, eaves, z + 0.2f));
        if (i > 1 && i < bays - 1) continue;
        kit.Box(kSteel, Vec3(x0 - 0.25f, 0.0f, z - 0.25f), Vec3(x0 + 0.25f, eaves, z + 0.25f));
        kit.Box(kSteel, Vec3(x0 - 0.35f, 0.0f, z - 0.35f), Vec3(x0 + 0.35f, 0.5f, z + 0.35f));
    }
    kit.Tint(Grey(0.96f));
    kit.Box(kWall, Vec3(x0 - 0.4f, eaves - 1.6f, -half - wall), Vec3(x0 + 0.3f, eaves + 0.3f, half + wall));
    kit.Tint(Grey(1.0f));
    kit.Box(kSteel, Vec3(x0 - 0.45f, eaves - 1.75f, -half - wall), Vec3(x0 + 0.35f, eaves - 1.6f, half + wall));

    // Trusses across the hall at every inner column: chords, posts and diagonals, then purlins along it.
    const float rise = (ridge - eaves) / (ridgeX - x0);
    auto roofY = [&](float x) { return eaves + rise * (ridgeX - std::abs(x - ridgeX) - x0); };
    const int panels = 8;
    for (int i = 1; i < bays; ++i) {
        const float z = -half + bay * static_cast<float>(i);
        kit.Beam(kSteel, Vec3(x0, eaves, z), Vec3(x1, eaves, z), 0.26f);
        kit.Beam(kSteel, Vec3(x0, eaves, z), Vec3(ridgeX, ridge, z), 0.26f);
        kit.Beam(kSteel, Vec3(ridgeX, ridge, z), Vec3(x1, eaves, z), 0.26f);
        for (int k = 1; k < panels; ++k) {
            const float x = x0 + (x1 - x0) * static_cast<float>(k) / panels;
            kit.Beam(kSteel, Vec3(x, eaves, z), Vec3(x, roofY(x), z), 0.14f);
        }
        for (int k = 0; k < panels; ++k) {
            const float xa = x0 + (x1 - x0) * static_cast<float>(k) / panels;
            const float xb = x0 + (x1 - x0) * static_cast<float>(k + 1) / panels;
            // Diagonals lean towards the middle, the way the load runs.
            if (k < panels / 2)
                kit.Beam(kSteel, Vec3(xa, roofY(xa), z), Vec3(xb, eaves, z), 0.12f);
            else
                kit.Beam(kSteel, Vec3(xa, eaves, z), Vec3(xb, roofY(xb), z), 0.12f);
        }
        // A lamp hanging from the middle of each truss.
        const float lampX = ridgeX;
        kit.Box(kSteel, Vec3(lampX - 0.03f, 7.0f, z - 0.03f), Vec3(lampX + 0.03f, eaves, z + 0.03f));
        kit.Cone(kSteel, Vec3(lampX, 6.6f, z), 0.7f, 0.5f, 10);
        kit.Ellipsoid(kGlass, Vec3(lampX, 6.6f, z), Vec3(0.4f, 0.22f, 0.4f), 8, 4);
    }
    for (float f : {0.25f, 0.5f, 0.75f, 1.0f})
        for (float side : {-1.0f, 1.0f}) {
            const float x = ridgeX + side * (ridgeX - x0) * f;
            kit.Box(kSteel, Vec3(x - 0.1f, roofY(x), -half), Vec3(x + 0.1f, roofY(x) + 0.2f, half));
        }

    // The roof: two slopes stopping short of the ridge, where a glazed lantern runs along the hall.
    const float overhang = 1.0f, gap = 1.0f, thick = 0.25f, y = 0.2f;
    for (float side : {-1.0f, 1.0f}) {
        const float outer = side < 0 ? x0 - overhang : x1 + overhang, inner = ridgeX + side * gap;
        const float yo = roofY(side < 0 ? x0 : x1) - rise * overhang + y, yi = roofY(inner) + y;
        kit.Plate(kRoof,
                  {Vec3(outer, yo, -half - 0.6f), Vec3(inner, yi, -half - 0.6f), Vec3(inner, yi, half + 0.6f),
                   Vec3(outer, yo, half + 0.6f)},
                  Vec3(0, thick, 0));
        const float lx = ridgeX + side * gap;
        kit.Box(kGlass, Vec3(lx - 0.06f, yi, -half + 1.0f), Vec3(lx + 0.06f, ridge + 1.1f, half - 1.0f));
        for (float z = -half + 1.0f; z <= half - 0.9f; z += bay * 0.5f)
            kit.Box(kSteel, Vec3(lx - 0.1f, yi, z - 0.08f), Vec3(lx + 0.1f, ridge + 1.1f, z + 0.08f));
    }
    kit.Prism(kRoof, {{ridgeX - gap - 0.5f, ridge + 1.1f}, {ridgeX + gap + 0.5f, ridge + 1.1f}, {ridgeX, ridge + 1.6f}},
              -half + 0.6f, half - 0.6f);
    for (float sign : {-1.0f, 1.0f})
        kit.Box(kWall, Vec3(ridgeX - gap, roofY(ridgeX - gap), sign > 0 ? half - 1.0f : -half + 0.6f),
                Vec3(ridgeX + gap, ridge + 1.1f, sign > 0 ? half - 0.6f : -half + 1.0f));
    return kit.Finish();
}
}  // namespace art
