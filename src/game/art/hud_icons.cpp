// HUD icons drawn from distance functions (see sdf_painter.h), so every icon comes out
// anti-aliased at any size.
#include <cmath>

#include "game/art/art_textures.h"
#include "game/art/sdf_painter.h"

namespace art {
namespace {
// Draws the HUD icons and the speedometer parts as layers of distance shapes, where a negative
// distance means inside, so std::min joins two shapes and std::max keeps their overlap. Each maker
// sets up its own Painter, adds layers from back to front and returns the finished texture. The
// icon table is the single link between names and makers: IconNames lists it and MakeIcon searches
// it, so a new icon needs only a maker and a row. The dial and needle are separate entry points
// outside that table.
const Color kWhite{1, 1, 1, 1};

Texture Pause() {
    Painter p(kIconSize, kIconSize);
    for (float x : {-0.32f, 0.32f}) p.Paint([=](Vec2 q) { return RoundBox(q, {x, 0}, {0.15f, 0.62f}, 0.06f); }, kWhite);
    return p.Finish();
}

Texture Camera() {
    Painter p(kIconSize, kIconSize);
    p.Paint([](Vec2 q) { return RoundBox(q, {0, -0.12f}, {0.82f, 0.52f}, 0.14f); }, kWhite);
    p.Paint([](Vec2 q) { return RoundBox(q, {-0.22f, 0.46f}, {0.28f, 0.14f}, 0.05f); }, kWhite);
    // The cuts follow the white shapes because they remove paint already laid down; the ring cut
    // leaves a white disc in its middle as the lens.
    p.Erase([](Vec2 q) { return Ring(q, {0, -0.12f}, 0.33f, 0.07f); });
    p.Erase([](Vec2 q) { return Circle(q, {0.58f, 0.22f}, 0.07f); });
    return p.Finish();
}

Texture Brake() {
    // The brake warning lamp: a ring with an exclamation mark, bracketed by two arcs.
    Painter p(kIconSize, kIconSize);
    p.Paint([](Vec2 q) { return Ring(q, {0, 0}, 0.5f, 0.09f); }, kWhite);
    // The max keeps the ring only where |x| exceeds 0.55, which splits it into two side arcs; at
    // the top, x = 0 gives +0.55, outside.
    p.Paint([](Vec2 q) { return std::max(Ring(q, {0, 0}, 0.8f, 0.075f), 0.55f - std::abs(q.x)); }, kWhite);
    p.Paint([](Vec2 q) { return RoundBox(q, {0, 0.1f}, {0.075f, 0.22f}, 0.04f); }, kWhite);
    p.Paint([](Vec2 q) { return Circle(q, {0, -0.25f}, 0.085f); }, kWhite);
    return p.Finish();
}

Texture Arrow(bool right) {
    Painter p(kIconSize, kIconSize);
    // Flips the sample point, not the shape, so one right-pointing set of coordinates serves both
    // directions.
    const float s = right ? 1.0f : -1.0f;
    p.Paint([=](Vec2 q) { return RoundBox(Vec2(q.x * s, q.y), {-0.32f, 0}, {0.42f, 0.17f}, 0.05f); }, kWhite);
    p.Paint([=](Vec2 q) { return Convex(Vec2(q.x * s, q.y), {{0.05f, 0.62f}, {0.85f, 0}, {0.05f, -0.62f}}); }, kWhite);
    return p.Finish();
}

Texture Weather() {
    // A cloud with rain falling from it.
    Painter p(kIconSize, kIconSize);
    auto cloud = [](Vec2 q) {
        float d = RoundBox(q, {0.02f, -0.02f}, {0.7f, 0.22f}, 0.22f);
        d = std::min(d, Circle(q, {-0.3f, 0.14f}, 0.32f));
        d = std::min(d, Circle(q, {0.12f, 0.3f}, 0.42f));
        return d;
    };
    p.Paint(cloud, kWhite);
    for (float x : {-0.4f, 0.0f, 0.4f})
        p.Paint([=](Vec2 q) { return Capsule(q, {x + 0.08f, -0.45f}, {x - 0.06f, -0.8f}, 0.06f); }, kWhite);
    return p.Finish();
}

Texture Coin() {
    Painter p(kIconSize, kIconSize);
    p.Paint([](Vec2 q) { return Circle(q, {0, 0}, 0.92f); }, Color{0.62f, 0.42f, 0.05f, 1});
    p.Paint([](Vec2 q) { return Circle(q, {0, 0}, 0.8f); }, Color{0.98f, 0.78f, 0.2f, 1});
    p.Paint([](Vec2 q) { return Ring(q, {0, 0}, 0.64f, 0.035f); }, Color{0.78f, 0.55f, 0.1f, 1});
    // A five-pointed star: the centre pentagon and a triangle per point.
    std::vector<Vec2> inner, outer;
    for (int k = 0; k < 5; ++k) {
        // Starts at 90° so the first point faces up; each inner corner lies 36° further on, midway
        // to the next point.
        float a = kPi * 0.5f + 2 * kPi * static_cast<float>(k) / 5.0f;
        outer.push_back(Vec2(std::cos(a), std::sin(a)) * 0.46f);
        float b = a + kPi / 5.0f;
        inner.push_back(Vec2(std::cos(b), std::sin(b)) * 0.19f);
    }
    const Color star{0.85f, 0.6f, 0.1f, 1};
    p.Paint([=](Vec2 q) { return Convex(q, inner); }, star, Vec2(-0.2f), Vec2(0.2f));
    for (int k = 0; k < 5; ++k) {
        // Point k sits between inner corners k − 1 and k; adding 4 before the modulo wraps k = 0
        // to corner 4 without a negative index.
        std::vector<Vec2> tri = {inner[static_cast<size_t>((k + 4) % 5)], outer[static_cast<size_t>(k)],
                                 inner[static_cast<size_t>(k)]};
        p.Paint([=](Vec2 q) { return Convex(q, tri); }, star, glm::min(glm::min(tri[0], tri[1]), tri[2]),
                glm::max(glm::max(tri[0], tri[1]), tri[2]));
    }
    // A shine across the upper left.
    p.Paint(
        [](Vec2 q) {
            return std::max(Ring(q, {0, 0}, 0.7f, 0.04f), -(q.y + q.x * 0.2f) + 0.25f);
        },
        Color{1, 0.95f, 0.75f, 0.8f});
    return p.Finish();
}

using Maker = Texture (*)();
struct IconDef {
    const char* name;
    Maker make;
};
// The table's function pointers take no arguments, so these wrappers fix the arrow's direction.
Texture RightArrow() { return Arrow(true); }
Texture LeftArrow() { return Arrow(false); }
const IconDef kIcons[] = {{"icon_pause", &Pause},    {"icon_camera", &Camera},    {"icon_brake", &Brake},
                          {"icon_left", &LeftArrow}, {"icon_right", &RightArrow}, {"icon_weather", &Weather},
                          {"coin_icon", &Coin}};
}  // namespace

std::vector<std::string> IconNames() {
    std::vector<std::string> out;
    for (const IconDef& d : kIcons) out.push_back(d.name);
    return out;
}

Texture MakeIcon(const std::string& name) {
    for (const IconDef& d : kIcons)
        if (name == d.name) return d.make();
    // An unknown name yields a fully transparent icon of the usual size rather than an error.
    return Texture(kIconSize, kIconSize, Color{1, 1, 1, 0});
}

Texture MakeSpeedometerDial() {
    Painter p(kDialSize, kDialSize);
    const float sweep = 1.5f * kPi;  // 270°, from the lower left round over the top to the lower right
    // Angles fall as the value rises, so the scale runs clockwise: 0 gives 225°, 0.5 gives 90°
    // (straight up) and 1 gives −45°.
    auto angleOf = [&](float fraction) { return 1.25f * kPi - sweep * fraction; };
    p.Paint([](Vec2 q) { return Circle(q, {0, 0}, 0.97f); }, Color{0.05f, 0.06f, 0.08f, 0.72f});
    p.Paint([](Vec2 q) { return Ring(q, {0, 0}, 0.95f, 0.025f); }, kWhite);
    // A coloured band under the scale: green for cruising, amber, red at the top end.
    auto fractionAt = [=](Vec2 q) {
        float a = std::atan2(q.y, q.x);
        // Without this wrap the lower left would come out as −135° instead of 225°, and its
        // fraction would be 1.33 instead of 0.
        if (a < -0.25f * kPi) a += 2 * kPi;  // the sweep runs from 225° down to −45°
        return (1.25f * kPi - a) / sweep;
    };
    p.Paint(
        [=](Vec2 q) {
            float f = fractionAt(q);
            // Multiplying by the sweep and the band's radius turns a fraction into arc length, the
            // same unit as the ring distance it is combined with.
            float outside = std::max(-f, f - 1) * sweep * 0.7f;  // distance past either end of the band
            return std::max(Ring(q, {0, 0}, 0.7f, 0.045f), outside);
        },
        [=](Vec2 q) {
            float f = fractionAt(q);
            // On the 0–180 scale the colours change at 108 and 144.
            return f < 0.6f ? Color{0.25f, 0.8f, 0.35f, 1}
                            : (f < 0.8f ? Color{0.98f, 0.75f, 0.15f, 1} : Color{0.9f, 0.2f, 0.15f, 1});
        });
    // Ticks every 10 (km/h on the HUD's 0–180 scale), longer ones every 30.
    for (int v = 0; v <= 180; v += 10) {
        float a = angleOf(static_cast<float>(v) / 180.0f);
        Vec2 dir(std::cos(a), std::sin(a));
        bool major = v % 30 == 0;
        float r0 = major ? 0.72f : 0.79f;
        const float r = major ? 0.028f : 0.016f;
        Vec2 a0 = dir * r0, a1 = dir * 0.88f;
        // The box is widened by r because the capsule's round ends reach that far past a0 and a1;
        // min and max are needed since either end can have the smaller coordinate.
        p.Paint([=](Vec2 q) { return Capsule(q, a0, a1, r); }, kWhite, glm::min(a0, a1) - Vec2(r),
                glm::max(a0, a1) + Vec2(r));
    }
    p.Paint([](Vec2 q) { return Circle(q, {0, 0}, 0.09f); }, Color{0.75f, 0.77f, 0.8f, 1});
    return p.Finish();
}

Texture MakeSpeedometerNeedle() {
    Painter p(kNeedleWidth, kNeedleHeight);
    const Color red{0.92f, 0.18f, 0.12f, 1};
    p.Paint(
        [](Vec2 q) {
            return Convex(q, {{-0.1f, -0.82f}, {0.1f, -0.82f}, {0.025f, 0.96f}, {-0.025f, 0.96f}});
        },
        red);
    // The hub's height must agree with the pivot given in the header: (−0.82 + 1) / 2 = 0.09 of
    // the height.
    p.Paint([](Vec2 q) { return Circle(q, {0, -0.82f}, 0.17f); }, red);
    p.Paint([](Vec2 q) { return Circle(q, {0, -0.82f}, 0.07f); }, Color{0.2f, 0.2f, 0.22f, 1});
    return p.Finish();
}
}  // namespace art
