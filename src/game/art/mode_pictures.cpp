/*
 * Paints each picture back to front, so later shapes cover earlier ones and the order of calls
 * decides what is visible. MakeModePicture looks the name up in a table and runs that wagon's
 * function, which makes a Painter, wraps it in a Side, paints the Chassis, then adds the body and
 * its details. Side takes shapes in metres, with y = 0 at the rail tops, and its Shape method
 * converts them to picture units for the Painter. The wagon dimensions are written out again here
 * rather than read from rolling_stock.cpp, so a changed model needs the matching change in its
 * picture.
 */
#include "game/art/mode_pictures.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "game/art/art_textures.h"
#include "game/art/sdf_painter.h"

namespace art {
namespace {
// Metres along the wagon (z) and up from the rail tops (y) to picture units: the 14.3 m wagon
// fills most of the width, its rail a little below the middle.
constexpr float kScale = 0.25f, kRailY = -0.46f;
// A roofline point at z = 6.8, y = 3.7 lands at (1.7, 0.465).
Vec2 At(float z, float y) { return {z * kScale, kRailY + y * kScale}; }
// The exact inverse of At. The two must change together, or fills and outlines drift away from the
// bounds they are painted in.
Vec2 Metres(Vec2 q) { return {q.x / kScale, (q.y - kRailY) / kScale}; }

Color Rgb(int r, int g, int b, float a = 1) { return Color{r / 255.0f, g / 255.0f, b / 255.0f, a}; }
// Brightens or darkens by k and leaves alpha alone. Only the upper end is clamped, so k must not
// be negative.
Color Shade(const Color& c, float k) {
    return Color{std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a};
}
const Color kOutline = Rgb(30, 32, 40);
const Color kFrame = Rgb(54, 58, 66);
const Color kGlassDark = Rgb(42, 58, 84), kGlassLight = Rgb(96, 130, 164);
// At kScale this is 0.064 m on the wagon, and it lies outside the shape, so outlined parts look
// that much larger.
constexpr float kLine = 0.016f;  // outline width, picture units

using Fill = std::function<Color(Vec2)>;  // colour at a point given in metres
Fill Flat(const Color& c) {
    return [c](Vec2) { return c; };
}

// One wagon's side, drawn in metres, each part optionally with a dark outline.
class Side {
public:
    explicit Side(Painter& p) : p_(p) {}

    // `lo` and `hi` must enclose the shape in metres, because they become the area handed to the
    // painter.
    void Shape(const std::function<float(Vec2)>& metresSdf, Vec2 lo, Vec2 hi, const Fill& fill, bool outline) {
        // A distance measured in metres is four times too long in picture units, so it is scaled
        // back. Without that the outline would come out at a quarter of its width.
        const Sdf shape = [metresSdf](Vec2 q) { return metresSdf(Metres(q)) * kScale; };
        const Vec2 a = At(lo.x, lo.y) - Vec2(kLine), b = At(hi.x, hi.y) + Vec2(kLine);
        // The outline is the same shape grown by kLine and painted first. The fill then covers its
        // inside and leaves just a rim, which is why the bounds are widened by kLine too.
        if (outline) p_.Paint([&](Vec2 q) { return shape(q) - kLine; }, kOutline, a, b);
        p_.Paint(
            shape, [&](Vec2 q) { return fill(Metres(q)); }, a, b);
    }
    // Needs z0 <= z1 and y0 <= y1, otherwise the half size turns negative. Callers that mirror a
    // part by a sign therefore sort its two ends with min and max.
    void Rect(float z0, float y0, float z1, float y1, float radius, const Fill& fill, bool outline = false) {
        const Vec2 c((z0 + z1) * 0.5f, (y0 + y1) * 0.5f), half((z1 - z0) * 0.5f, (y1 - y0) * 0.5f);
        Shape([=](Vec2 m) { return RoundBox(m, c, half, radius); }, {z0, y0}, {z1, y1}, fill, outline);
    }
    void Rect(float z0, float y0, float z1, float y1, float radius, const Color& c, bool outline = false) {
        Rect(z0, y0, z1, y1, radius, Flat(c), outline);
    }
    void Disc(float z, float y, float r, const Color& c, bool outline = false) {
        Shape([=](Vec2 m) { return Circle(m, {z, y}, r); }, {z - r, y - r}, {z + r, y + r}, Flat(c), outline);
    }
    // A window: dark glass lighter towards the top, with a diagonal glint.
    void Window(float z0, float y0, float z1, float y1) {
        Rect(z0, y0, z1, y1, 0.12f, [=](Vec2 m) {
            const float t = std::clamp((m.y - y0) / (y1 - y0), 0.0f, 1.0f);
            // The glint is a band 0.22 m wide that leans left as it rises. On a window 1.1 m wide
            // and 0.9 m high it starts 0.495 m from the left edge at the bottom and has moved 0.54
            // m left at the top.
            const float glint = m.x - z0 + (m.y - y0) * 0.6f - (z1 - z0) * 0.45f;
            Color c{kGlassDark.r + (kGlassLight.r - kGlassDark.r) * t,
                    kGlassDark.g + (kGlassLight.g - kGlassDark.g) * t,
                    kGlassDark.b + (kGlassLight.b - kGlassDark.b) * t, 1};
            return glint > 0 && glint < 0.22f ? Shade(c, 1.35f) : c;
        });
    }

private:
    Painter& p_;
};

// The paint of a wagon side from its livery picture, laid on exactly as the levels lay it:
// u along the body, v from y0 (skirt) to y1 (roofline); `light` shades it up the side.
Fill LiveryFill(const Texture& livery, float z0, float z1, float y0, float y1,
                const std::function<float(float)>& light) {
    // The livery is held by reference, so the fill must not outlive the texture. Points outside
    // the body range are clamped to the picture's edge colours, and the range itself must not be
    // empty.
    return [&livery, z0, z1, y0, y1, light](Vec2 m) {
        const float v = std::clamp((m.y - y0) / (y1 - y0), 0.0f, 1.0f);
        return Shade(livery.Sample({std::clamp((m.x - z0) / (z1 - z0), 0.0f, 1.0f), v}), light(v));
    };
}
float Sunlit(float v) { return 0.92f + 0.16f * v; }

// The track under the wagon, its soft shadow, the underframe, two bogies and both buffer ends.
void Chassis(Painter& p, Side& s, float half, float deck) {
    // The shadow bypasses Side, so its sizes are picture units: a half width of 1.8 is 7.2 m.
    p.PaintSoft([](Vec2 q) { return RoundBox(q, At(0, -0.1f), {1.8f, 0.035f}, 0.035f); }, Rgb(0, 0, 0, 0.3f), 0.14f);
    // Twelve sleepers, from -7.15 to 7.15. The limit sits slightly above the last one so that
    // rounding in the repeated additions cannot drop it.
    for (float z = -7.15f; z <= 7.2f; z += 1.3f)
        s.Rect(z - 0.28f, -0.62f, z + 0.28f, -0.3f, 0.06f, Rgb(150, 104, 66), true);
    s.Rect(-7.7f, -0.3f, 7.7f, -0.18f, 0.04f, Rgb(104, 110, 120), true);
    s.Rect(
        -7.7f, -0.18f, 7.7f, 0.0f, 0.05f, [](Vec2 m) { return m.y > -0.06f ? Rgb(222, 228, 236) : Rgb(170, 176, 186); },
        true);

    s.Rect(-half, deck - 0.3f, half, deck + 0.02f, 0.05f, kFrame, true);
    // With half = 6.8 the bogies are centred at -4.6 and 4.6.
    for (float zb : {-(half - 2.2f), half - 2.2f}) {
        s.Rect(zb - 0.35f, 0.6f, zb + 0.35f, deck - 0.25f, 0.04f, kFrame, true);
        s.Rect(zb - 1.5f, 0.42f, zb + 1.5f, 0.74f, 0.1f, kFrame, true);
        for (float dz : {-0.95f, 0.95f}) {
            // Centre height equals radius, so the wheel stands exactly on the rail top at y = 0.
            // The smaller discs and the axle box go on top of it.
            s.Disc(zb + dz, 0.45f, 0.45f, Rgb(70, 74, 82), true);
            s.Disc(zb + dz, 0.45f, 0.32f, Rgb(128, 134, 144));
            s.Disc(zb + dz, 0.45f, 0.24f, Rgb(96, 102, 112));
            s.Rect(zb + dz - 0.14f, 0.33f, zb + dz + 0.14f, 0.57f, 0.04f, Rgb(60, 64, 72), true);
        }
    }
    // The buffer beam reaches 0.3 m past the body end and the buffer head another 0.07 m, giving
    // 7.17 m from the middle when half is 6.8.
    for (float sign : {-1.0f, 1.0f}) {
        const float end = sign * half;
        s.Rect(std::min(end, end + sign * 0.3f), 0.97f, std::max(end, end + sign * 0.3f), 1.13f, 0.03f, kFrame, true);
        const float face = end + sign * 0.3f;
        s.Rect(std::min(face, face + sign * 0.07f), 0.83f, std::max(face, face + sign * 0.07f), 1.27f, 0.03f,
               Rgb(90, 96, 106), true);
    }
}

Texture Passenger() {
    Painter p(kModePictureWidth, kModePictureHeight);
    Side s(p);
    const Texture livery = MakeLivery(0);
    const float half = 6.8f, deck = 1.2f, top = 3.7f;
    Chassis(p, s, half, deck);
    for (float sign : {-1.0f, 1.0f})
        s.Rect(std::min(sign * half, sign * (half + 0.22f)), 1.35f, std::max(sign * half, sign * (half + 0.22f)), 3.4f,
               0.05f, kFrame, true);
    // Painted after the gangway ends so that it covers their inner edge.
    s.Rect(-half, deck, half, top, 0.12f, LiveryFill(livery, -half, half, deck, top, Sunlit), true);
    s.Rect(
        -half - 0.05f, top - 0.1f, half + 0.05f, top + 0.36f, 0.3f,
        [=](Vec2 m) { return m.y > top + 0.2f ? Rgb(92, 98, 110) : Rgb(62, 66, 76); }, true);
    for (int i = 0; i < 7; ++i) {
        const float z = -4.5f + 1.5f * static_cast<float>(i);
        s.Window(z - 0.55f, 2.35f, z + 0.55f, 3.25f);
    }
    for (float z : {-5.9f, 5.9f}) {
        // The door uses the body's livery range, not its own, so the stripes run straight across
        // it. Only the darker light function sets it apart.
        s.Rect(z - 0.45f, 1.3f, z + 0.45f, 3.35f, 0.08f,
               LiveryFill(livery, -half, half, deck, top, [](float v) { return 0.78f + 0.1f * v; }));
        s.Window(z - 0.28f, 2.5f, z + 0.28f, 3.2f);
    }
    return p.Finish();
}

Texture Cargo() {
    Painter p(kModePictureWidth, kModePictureHeight);
    Side s(p);
    const Texture livery = MakeLivery(1);
    const float half = 6.7f, deck = 1.2f, top = 3.85f;
    // The frame is 0.1 m longer than the body at each end, hence 6.8 instead of `half`.
    Chassis(p, s, 6.8f, deck);
    const Fill paint = LiveryFill(livery, -half, half, deck, top, Sunlit);
    s.Rect(-half, deck, half, top, 0.08f, paint, true);
    s.Rect(-half - 0.1f, top - 0.05f, half + 0.1f, top + 0.2f, 0.08f, Rgb(70, 76, 88), true);
    const Fill rib = LiveryFill(livery, -half, half, deck, top, [](float v) { return 0.72f + 0.12f * v; });
    for (int i = 0; i < 5; ++i)
        for (float sign : {-1.0f, 1.0f}) {
            // Ribs stand at 1.9 to 6.3 m either side of the middle. The innermost starts at 1.83
            // m, just clear of the door edge at 1.7 m.
            const float z = sign * (1.9f + 1.1f * static_cast<float>(i));
            s.Rect(z - 0.07f, deck + 0.05f, z + 0.07f, top - 0.05f, 0.03f, rib);
        }
    // The sliding door on its rails, with its two edges and a handle.
    s.Rect(-1.7f, deck + 0.1f, 1.7f, 3.55f, 0.04f,
           LiveryFill(livery, -half, half, deck, top, [](float v) { return 0.86f + 0.14f * v; }));
    s.Rect(-1.8f, 3.55f, 1.8f, 3.67f, 0.03f, kFrame, true);
    s.Rect(-1.8f, deck, 1.8f, deck + 0.12f, 0.03f, kFrame, true);
    for (float z : {-0.85f, 0.85f}) s.Rect(z - 0.05f, deck + 0.12f, z + 0.05f, 3.55f, 0.02f, kFrame);
    s.Rect(0.5f, 2.2f, 0.66f, 2.65f, 0.05f, Rgb(200, 204, 210), true);
    return p.Finish();
}

Texture Coil() {
    Painter p(kModePictureWidth, kModePictureHeight);
    Side s(p);
    const Texture livery = MakeLivery(2);
    const float half = 6.8f, deck = 1.0f;
    Chassis(p, s, half, deck);
    // The end walls take the trim colour, as on the model, and stanchions stand along the deck.
    const Color trim = livery.Sample({0.5f, 1.0f});
    for (float sign : {-1.0f, 1.0f})
        s.Rect(std::min(sign * half, sign * (half - 0.25f)), 1.3f, std::max(sign * half, sign * (half - 0.25f)), 2.1f,
               0.04f, trim, true);
    // Five stanchions. They are painted before the coils, so the middle coil hides most of the one
    // at z = 0.
    for (float z = -5.6f; z <= 5.7f; z += 2.8f) s.Rect(z - 0.07f, 1.3f, z + 0.07f, 1.9f, 0.02f, kFrame, true);
    // Three coils lying across the wagon in their cradles: bright steel wound in rings round a dark eye.
    const float outer = 0.85f, inner = 0.32f, y = 1.35f + outer + 0.05f;
    for (float z : {-4.0f, 0.0f, 4.0f}) {
        for (float sign : {-1.0f, 1.0f}) {
            const float a = z + sign * 0.25f, b = z + sign * 0.9f;
            s.Shape(
                [=](Vec2 m) {
                    return Convex(m, {{a, 1.3f}, {b, 1.3f}, {b, 1.62f}, {a, 1.95f}});
                },
                {std::min(a, b), 1.3f}, {std::max(a, b), 1.95f}, Flat(kFrame), true);
        }
        s.Shape(
            [=](Vec2 m) {
                return Circle(m, {z, y}, outer);
            },
            {z - outer, y - outer}, {z + outer, y + outer},
            [=](Vec2 m) {
                const Vec2 d = m - Vec2(z, y);
                const float r = glm::length(d) / outer;
                // The cosine runs through about six light and dark rings from centre to rim, with
                // brightness between 0.86 and 1.
                const float wind = 0.93f + 0.07f * std::cos(r * 40.0f);
                // Light comes from the upper left and adds up to 0.25; the side turned away stays
                // at 0.85. The tiny offset keeps the exact centre from normalising a zero vector.
                const float light = 0.85f + 0.25f * std::max(0.0f, glm::dot(glm::normalize(d + Vec2(1e-4f)),
                                                                            glm::normalize(Vec2(-0.6f, 0.8f))));
                return Shade(Rgb(176, 184, 194), wind * light);
            },
            true);
        s.Disc(z, y, inner + 0.06f, Rgb(120, 126, 136));
        s.Disc(z, y, inner, Rgb(48, 52, 60), true);
    }
    // The sill comes last to cover the feet of the walls, stanchions and cradles, which all start
    // at 1.3 m, below its top edge at 1.36 m.
    s.Rect(-half, deck, half, 1.36f, 0.05f, LiveryFill(livery, -half, half, deck, 1.36f, Sunlit), true);
    return p.Finish();
}

Texture Oil() {
    Painter p(kModePictureWidth, kModePictureHeight);
    Side s(p);
    const Texture livery = MakeLivery(3);
    // The tank's underside sits 0.08 m above the deck, which puts the axis at 2.53 m and the top
    // at 3.78 m.
    const float deck = 1.2f, radius = 1.25f, axis = deck + 0.08f + radius, tankHalf = 5.9f, dish = 0.45f;
    Chassis(p, s, 6.8f, deck);
    // The saddles reach up into the tank's outline. The tank is painted over them, so only their
    // feet show.
    for (float z : {-3.8f, 3.8f}) s.Rect(z - 0.28f, deck, z + 0.28f, axis - 0.4f, 0.04f, kFrame, true);
    // The tank: a cylinder with dished ends, lit like a round thing, painted by the livery.
    auto tank = [=](Vec2 m) {
        float d = RoundBox(m, {0, axis}, {tankHalf, radius}, 0.0f);
        for (float sign : {-1.0f, 1.0f}) {
            const Vec2 e = (m - Vec2(sign * tankHalf, axis)) / Vec2(dish, radius);
            // Each end is an ellipse tested as a unit circle in stretched space. Multiplying by
            // `dish` turns the result back into metres along the tank's length; elsewhere it is
            // only an approximate distance, though the edge itself is right.
            d = std::min(d, (glm::length(e) - 1.0f) * dish);
        }
        return d;
    };
    // A bell-shaped highlight centred at v = 0.72 makes the flat side look round: brightness is
    // about 0.74 at the bottom and peaks near 1.12.
    const Fill paint = LiveryFill(livery, -tankHalf - dish, tankHalf + dish, deck + 0.08f, axis + radius, [](float v) {
        return 0.74f + 0.34f * std::exp(-std::pow((v - 0.72f) / 0.2f, 2.0f)) + 0.06f * v;
    });
    s.Shape(tank, {-tankHalf - dish, axis - radius}, {tankHalf + dish, axis + radius}, paint, true);
    s.Rect(-tankHalf, axis - 0.04f, tankHalf, axis + 0.04f, 0.03f, kFrame);
    s.Rect(-1.6f, axis + radius - 0.06f, 1.6f, axis + radius + 0.04f, 0.03f, kFrame, true);
    s.Rect(-0.5f, axis + radius - 0.05f, 0.5f, axis + radius + 0.3f, 0.06f, kFrame, true);
    s.Rect(-0.3f, axis + radius + 0.3f, 0.3f, axis + radius + 0.38f, 0.03f, Rgb(96, 102, 112), true);
    return p.Finish();
}

struct ModePicture {
    const char* name;
    Texture (*make)();
};
// The table order is the mode order returned by ModePictureNames, and the same names are the
// lookup keys. A new mode needs just its function and a row here.
const ModePicture kModePictures[] = {
    {"mode_passenger", &Passenger}, {"mode_cargo", &Cargo}, {"mode_coil", &Coil}, {"mode_oil", &Oil}};
}  // namespace

std::vector<std::string> ModePictureNames() {
    std::vector<std::string> out;
    for (const ModePicture& m : kModePictures) out.push_back(m.name);
    return out;
}

Texture MakeModePicture(const std::string& name) {
    // The picture is painted afresh on each call and not kept here, so callers should hold on to
    // the result.
    for (const ModePicture& m : kModePictures)
        if (name == m.name) return m.make();
    return Texture(kModePictureWidth, kModePictureHeight, Color{1, 1, 1, 0});
}
}  // namespace art
