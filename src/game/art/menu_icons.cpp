/*
 * Draws the menu's icons from distance functions and hands them out by name. A drawing function
 * makes its own Painter, adds shapes with Paint, cuts holes with Erase and returns the picture
 * from Finish; a hole has to be cut after the shape it goes through. Shapes sit around (0, 0) with
 * y up, within 1 of it on either axis. In the lambdas std::min joins shapes, std::max with a
 * negated distance cuts one away, and subtracting a number grows and rounds the outline. The table
 * kMenuIcons feeds both public functions, so the names listed are the names accepted.
 */
#include "game/art/menu_icons.h"

#include <algorithm>
#include <cmath>

#include "game/art/art_textures.h"
#include "game/art/sdf_painter.h"

namespace art {
namespace {
const Color kWhite{1, 1, 1, 1};

// Angles are counter-clockwise from +x, so Degrees(90) is kPi / 2 and points straight up.
float Degrees(float d) { return d * kPi / 180.0f; }

// A star of `points` tips: outer radius r1, inner r0, the first tip straight up.
std::vector<Vec2> StarPoints(Vec2 c, int points, float r1, float r0, float turn = 0) {
    // Tips and notches alternate counter-clockwise, 2 * points corners in all. With five points
    // the step is 36°: k = 0 is a tip at 90°, k = 1 a notch at 126°, k = 2 the next tip at 162°.
    std::vector<Vec2> out;
    for (int k = 0; k < 2 * points; ++k) {
        const float a = kPi * 0.5f + turn + kPi * static_cast<float>(k) / static_cast<float>(points);
        out.push_back(c + Vec2(std::cos(a), std::sin(a)) * (k % 2 == 0 ? r1 : r0));
    }
    return out;
}

// The speaker both sound icons share: a box and its cone.
void Speaker(Painter& p) {
    // The box reaches right to -0.5 + 0.17 = -0.33, past the cone's narrow edge at -0.42, and both
    // are 0.24 high either way there, so they read as one shape.
    p.Paint([](Vec2 q) { return RoundBox(q, {-0.5f, 0}, {0.17f, 0.24f}, 0.05f); }, kWhite);
    p.Paint(
        [](Vec2 q) {
            // Growing the cone by 0.04 rounds its corners and moves its mouth from x = 0.02 to
            // 0.06; what the callers add has to stay to the right of that.
            return Convex(q, {{-0.42f, 0.24f}, {0.02f, 0.62f}, {0.02f, -0.62f}, {-0.42f, -0.24f}}) - 0.04f;
        },
        kWhite);
}

Texture Lock() {
    Painter p(kIconSize, kIconSize);
    p.Paint([](Vec2 q) { return RoundBox(q, {0, -0.3f}, {0.58f, 0.46f}, 0.12f); }, kWhite);
    p.Paint(
        [](Vec2 q) {
            // The legs carry the half ring down to y = -0.1, below the body's top at -0.3 + 0.46 =
            // 0.16, so shackle and body overlap without a gap.
            return std::min({Arc(q, {0, 0.28f}, 0.34f, 0.09f, 0, kPi),
                             Capsule(q, {-0.34f, 0.28f}, {-0.34f, -0.1f}, 0.09f),
                             Capsule(q, {0.34f, 0.28f}, {0.34f, -0.1f}, 0.09f)});
        },
        kWhite);
    // The keyhole comes after the body, which would otherwise cover it. Its slot starts at y =
    // -0.25, inside the round hole, so the two cuts join.
    p.Erase([](Vec2 q) {
        return std::min(Circle(q, {0, -0.22f}, 0.11f),
                        Convex(q, {{-0.06f, -0.25f}, {0.06f, -0.25f}, {0.09f, -0.55f}, {-0.09f, -0.55f}}));
    });
    return p.Finish();
}

Texture Back() {
    Painter p(kIconSize, kIconSize);
    p.Paint(
        [](Vec2 q) {
            // Both strokes end at (-0.36, 0) with the same radius, which gives the arrow a rounded
            // point.
            return std::min(Capsule(q, {0.22f, 0.62f}, {-0.36f, 0}, 0.13f),
                            Capsule(q, {-0.36f, 0}, {0.22f, -0.62f}, 0.13f));
        },
        kWhite);
    return p.Finish();
}

Texture Settings() {
    Painter p(kIconSize, kIconSize);
    p.Paint(
        [](Vec2 q) {
            float d = Circle(q, {0, 0}, 0.6f);
            for (int k = 0; k < 8; ++k) {
                // Turning the sample point instead of the tooth lets one outline serve for all
                // eight, 45° apart. The tooth starts at 0.5, inside the 0.6 disc, so no gap opens
                // at its root.
                const Vec2 r = Turned(q, {0, 0}, static_cast<float>(k) * kPi / 4);
                d = std::min(d, Convex(r, {{-0.16f, 0.5f}, {0.16f, 0.5f}, {0.11f, 0.86f}, {-0.11f, 0.86f}}) - 0.03f);
            }
            return d;
        },
        kWhite);
    p.Erase([](Vec2 q) { return Circle(q, {0, 0}, 0.26f); });
    return p.Finish();
}

Texture Store() {
    Painter p(kIconSize, kIconSize);
    p.Paint(
        [](Vec2 q) {
            // Growing by 0.07 lifts the bag's top edge from 0.26 to 0.33, so the handle's ends at
            // 0.26 are sunk into it.
            return Convex(q, {{-0.56f, 0.26f}, {0.56f, 0.26f}, {0.66f, -0.74f}, {-0.66f, -0.74f}}) - 0.07f;
        },
        kWhite);
    p.Paint([](Vec2 q) { return Arc(q, {0, 0.26f}, 0.3f, 0.075f, 0, kPi); }, kWhite);
    p.Paint(
        [](Vec2 q) {
            return std::min(Capsule(q, {-0.3f, 0.26f}, {-0.3f, 0.12f}, 0.075f),
                            Capsule(q, {0.3f, 0.26f}, {0.3f, 0.12f}, 0.075f));
        },
        kWhite);
    // Two rivets where the handle meets the bag.
    p.Erase([](Vec2 q) { return std::min(Circle(q, {-0.3f, 0.08f}, 0.07f), Circle(q, {0.3f, 0.08f}, 0.07f)); });
    return p.Finish();
}

Texture SoundOn() {
    Painter p(kIconSize, kIconSize);
    Speaker(p);
    // Two sound waves around a point just inside the cone's mouth, 48° to each side of +x.
    for (float r : {0.32f, 0.6f})
        p.Paint([=](Vec2 q) { return Arc(q, {0.05f, 0}, r, 0.07f, Degrees(-48), Degrees(48)); }, kWhite);
    return p.Finish();
}

Texture SoundOff() {
    Painter p(kIconSize, kIconSize);
    Speaker(p);
    p.Paint(
        [](Vec2 q) {
            // The cross is centred on (0.55, 0), in the room the waves take up in SoundOn.
            return std::min(Capsule(q, {0.3f, -0.26f}, {0.8f, 0.26f}, 0.08f),
                            Capsule(q, {0.3f, 0.26f}, {0.8f, -0.26f}, 0.08f));
        },
        kWhite);
    return p.Finish();
}

Texture Play() {
    Painter p(kIconSize, kIconSize);
    // The corners average x = (-0.36 + 0.6 - 0.36) / 3 = -0.04, so the triangle's weight lies near
    // the middle although it reaches further right than left.
    p.Paint([](Vec2 q) { return Convex(q, {{-0.36f, 0.56f}, {0.6f, 0}, {-0.36f, -0.56f}}) - 0.08f; }, kWhite);
    return p.Finish();
}

Texture Check() {
    Painter p(kIconSize, kIconSize);
    p.Paint(
        [](Vec2 q) {
            return std::min(Capsule(q, {-0.62f, 0.02f}, {-0.2f, -0.42f}, 0.13f),
                            Capsule(q, {-0.2f, -0.42f}, {0.64f, 0.5f}, 0.13f));
        },
        kWhite);
    return p.Finish();
}

Texture Close() {
    Painter p(kIconSize, kIconSize);
    p.Paint(
        [](Vec2 q) {
            return std::min(Capsule(q, {-0.52f, -0.52f}, {0.52f, 0.52f}, 0.13f),
                            Capsule(q, {-0.52f, 0.52f}, {0.52f, -0.52f}, 0.13f));
        },
        kWhite);
    return p.Finish();
}

Texture Exit() {
    // The power symbol: a ring broken at the top, a bar through the gap.
    Painter p(kIconSize, kIconSize);
    // The start angle is larger than the end, so the arc goes the long way: from 125° through the
    // bottom to 55°, 290° in all, leaving a 70° gap centred on straight up.
    p.Paint([](Vec2 q) { return Arc(q, {0, -0.08f}, 0.58f, 0.1f, Degrees(125), Degrees(55)); }, kWhite);
    p.Paint([](Vec2 q) { return Capsule(q, {0, 0.0f}, {0, 0.72f}, 0.1f); }, kWhite);
    return p.Finish();
}

Texture Speed() {
    // A gauge: the arc of the dial, its ticks, a needle standing past the middle and its hub.
    Painter p(kIconSize, kIconSize);
    const Vec2 c(0, -0.12f);
    p.Paint([=](Vec2 q) { return Arc(q, c, 0.72f, 0.08f, Degrees(-30), Degrees(210)); }, kWhite);
    for (int k = 0; k <= 4; ++k) {
        // Ticks run clockwise from one end of the dial to the other: 210°, 150°, 90°, 30° and
        // -30°.
        const float a = Degrees(210 - 60 * static_cast<float>(k));
        const Vec2 d(std::cos(a), std::sin(a));
        p.Paint([=](Vec2 q) { return Capsule(q, c + d * 0.42f, c + d * 0.5f, 0.05f); }, kWhite);
    }
    // On a dial from 210° down to -30°, 40° is (210 - 40) / 240, about 0.7 of the way round.
    const float needle = Degrees(40);
    p.Paint([=](Vec2 q) { return Capsule(q, c, c + Vec2(std::cos(needle), std::sin(needle)) * 0.55f, 0.065f); },
            kWhite);
    p.Paint([=](Vec2 q) { return Circle(q, c, 0.14f); }, kWhite);
    p.Paint([](Vec2 q) { return RoundBox(q, {0, -0.72f}, {0.34f, 0.07f}, 0.07f); }, kWhite);
    return p.Finish();
}

Texture Grip() {
    // A wheel standing on a rail: tyre, spokes and hub on a rail head over its sleepers.
    Painter p(kIconSize, kIconSize);
    const Vec2 c(0, 0.12f);
    p.Paint([=](Vec2 q) { return Ring(q, c, 0.52f, 0.09f); }, kWhite);
    for (int k = 0; k < 6; ++k) {
        const float a = Degrees(90 + 60 * static_cast<float>(k));
        // The first spoke stands upright. Each one starts at the wheel's centre, so the hub has to
        // be painted over them and the axle hole cut after both, or the spokes would fill it.
        p.Paint([=](Vec2 q) { return Capsule(q, c, c + Vec2(std::cos(a), std::sin(a)) * 0.45f, 0.055f); }, kWhite);
    }
    p.Paint([=](Vec2 q) { return Circle(q, c, 0.15f); }, kWhite);
    p.Erase([=](Vec2 q) { return Circle(q, c, 0.06f); });
    p.Paint([](Vec2 q) { return RoundBox(q, {0, -0.58f}, {0.9f, 0.08f}, 0.03f); }, kWhite);
    for (float x : {-0.6f, 0.0f, 0.6f})
        p.Paint([=](Vec2 q) { return RoundBox(q, {x, -0.8f}, {0.17f, 0.08f}, 0.03f); }, kWhite);
    return p.Finish();
}

Texture Acceleration() {
    Painter p(kIconSize, kIconSize);
    // The outline has two inward corners, at (-0.04, -0.06) and (0.04, 0.12), so it needs Polygon;
    // Convex could not describe it.
    const std::vector<Vec2> bolt = {{0.18f, 0.88f},   {-0.5f, -0.06f}, {-0.04f, -0.06f},
                                    {-0.22f, -0.88f}, {0.5f, 0.12f},   {0.04f, 0.12f}};
    p.Paint([=](Vec2 q) { return Polygon(q, bolt) - 0.03f; }, kWhite);
    return p.Finish();
}

Texture Quality() {
    // A sparkle: a large four-pointed star and two small ones.
    Painter p(kIconSize, kIconSize);
    // An inner radius far below the outer one (0.17 against 0.78) is what makes a thin sparkle and
    // not a plump star.
    const auto big = StarPoints({-0.1f, -0.08f}, 4, 0.78f, 0.17f);
    const auto small = StarPoints({0.55f, 0.55f}, 4, 0.3f, 0.08f);
    const auto tiny = StarPoints({0.6f, -0.55f}, 4, 0.18f, 0.05f);
    p.Paint([=](Vec2 q) { return std::min({Polygon(q, big), Polygon(q, small), Polygon(q, tiny)}) - 0.02f; }, kWhite);
    return p.Finish();
}

Texture Star() {
    Painter p(kIconSize, kIconSize);
    // A five-tipped star reaches 0.86 above its centre but only 0.86 * cos 36°, about 0.70, below
    // it; the centre set 0.05 low evens out the margins.
    const auto star = StarPoints({0, -0.05f}, 5, 0.86f, 0.36f);
    p.Paint([=](Vec2 q) { return Polygon(q, star) - 0.05f; }, kWhite);
    return p.Finish();
}

Texture Palette() {
    // A painter's palette: a rounded blob with a notch at the lower right, a thumb hole and four
    // wells of paint cut through it.
    Painter p(kIconSize, kIconSize);
    // The notch is part of the outline: the larger of one distance and the negated other keeps
    // what is inside the first circle and outside the second.
    p.Paint([](Vec2 q) { return std::max(Circle(q, {0, 0.02f}, 0.82f), -Circle(q, {0.62f, -0.6f}, 0.4f)); }, kWhite);
    p.Erase([](Vec2 q) { return Circle(q, {0.3f, -0.32f}, 0.13f); });
    const Vec2 wells[4] = {{-0.4f, -0.22f}, {-0.45f, 0.24f}, {-0.08f, 0.5f}, {0.36f, 0.36f}};
    for (Vec2 w : wells) p.Erase([=](Vec2 q) { return Circle(q, w, 0.14f); });
    return p.Finish();
}

Texture Train() {
    // The front of a train: a round-topped body, its windscreen, two lamps and the rails below.
    Painter p(kIconSize, kIconSize);
    p.Paint(
        [](Vec2 q) {
            // The first box has a large corner radius all round. The second squares off the lower
            // corners; both end at y = -0.54 (0.12 - 0.66 and -0.38 - 0.16), so the bottom edge is
            // one line.
            return std::min(RoundBox(q, {0, 0.12f}, {0.56f, 0.66f}, 0.26f),
                            RoundBox(q, {0, -0.38f}, {0.56f, 0.16f}, 0.08f));
        },
        kWhite);
    p.Erase([](Vec2 q) { return RoundBox(q, {0, 0.38f}, {0.4f, 0.2f}, 0.08f); });
    p.Erase([](Vec2 q) { return std::min(Circle(q, {-0.3f, -0.2f}, 0.1f), Circle(q, {0.3f, -0.2f}, 0.1f)); });
    p.Erase([](Vec2 q) { return RoundBox(q, {0, 0.0f}, {0.4f, 0.03f}, 0.02f); });
    // The rails spread from 0.34 to 0.6 as they come down, which makes them seem to run towards
    // the viewer.
    p.Paint(
        [](Vec2 q) {
            return std::min(Capsule(q, {-0.34f, -0.6f}, {-0.6f, -0.9f}, 0.07f),
                            Capsule(q, {0.34f, -0.6f}, {0.6f, -0.9f}, 0.07f));
        },
        kWhite);
    return p.Finish();
}

// One row of the icon table: the name callers ask for and the function that draws it.
struct MenuIcon {
    const char* name;
    Texture (*make)();
};
// Row order is the order MenuIconNames returns. A new icon needs its row here to be listed or
// found; names should differ, since the lookup stops at the first match.
const MenuIcon kMenuIcons[] = {
    {"icon_lock", &Lock},
    {"icon_back", &Back},
    {"icon_settings", &Settings},
    {"icon_store", &Store},
    {"icon_sound_on", &SoundOn},
    {"icon_sound_off", &SoundOff},
    {"icon_play", &Play},
    {"icon_check", &Check},
    {"icon_close", &Close},
    {"icon_exit", &Exit},
    {"icon_speed", &Speed},
    {"icon_grip", &Grip},
    {"icon_acceleration", &Acceleration},
    {"icon_quality", &Quality},
    {"icon_star", &Star},
    {"icon_palette", &Palette},
    {"icon_train", &Train},
};
}  // namespace

std::vector<std::string> MenuIconNames() {
    std::vector<std::string> out;
    for (const MenuIcon& icon : kMenuIcons) out.push_back(icon.name);
    return out;
}

// Draws the picture afresh on every call and keeps nothing, so a caller that needs an icon often
// should hold on to the result.
Texture MakeMenuIcon(const std::string& name) {
    for (const MenuIcon& icon : kMenuIcons)
        if (name == icon.name) return icon.make();
    // Has the same size as a real icon, so the layout does not depend on the name being known.
    return Texture(kIconSize, kIconSize, Color{1, 1, 1, 0});
}
}  // namespace art
