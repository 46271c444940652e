/*
 * Turns signed distances into pixels. The free functions each measure one point against one shape;
 * Painter's Paint, PaintSoft and Erase hand such a shape and a per-texel action to Each, which
 * works out the coverage and calls the action where it is above zero. All of them change the same
 * px_ buffer, so call order is layer order, and Finish copies the result into a texture.
 */
#include "game/art/sdf_painter.h"

#include <algorithm>
#include <cmath>

namespace art {
namespace {
constexpr float kTau = 6.28318530717958647692f;
}

float Circle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }

float Ring(Vec2 p, Vec2 c, float r, float halfWidth) { return std::abs(glm::length(p - c) - r) - halfWidth; }

float Arc(Vec2 p, Vec2 c, float r, float halfWidth, float a0, float a1) {
    const Vec2 q = p - c;
    // fmod keeps the sign of its input, so negative spans gain a turn: from 5.5 to 0.5 gives −5,
    // then about 1.28. Equal angles give a full ring.
    float span = std::fmod(a1 - a0, kTau);
    if (span <= 0) span += kTau;
    float t = std::fmod(std::atan2(q.y, q.x) - a0, kTau);
    if (t < 0) t += kTau;
    if (t <= span) return std::abs(glm::length(q) - r) - halfWidth;
    const Vec2 e0 = c + r * Vec2(std::cos(a0), std::sin(a0)), e1 = c + r * Vec2(std::cos(a1), std::sin(a1));
    return std::min(glm::length(p - e0), glm::length(p - e1)) - halfWidth;
}

float RoundBox(Vec2 p, Vec2 c, Vec2 half, float radius) {
    // q is measured from the box shrunk by the radius. The length term counts outside that inner
    // box, the min term inside it.
    Vec2 q = glm::abs(p - c) - half + Vec2(radius);
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Capsule(Vec2 p, Vec2 a, Vec2 b, float r) {
    Vec2 pa = p - a, ba = b - a;
    // a and b must differ, since their squared distance is the divisor.
    float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

float Convex(Vec2 p, const std::vector<Vec2>& pts) {
    float area = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const Vec2 &a = pts[i], &b = pts[(i + 1) % pts.size()];
        area += a.x * b.y - b.x * a.y;
    }
    // The sign of the shoelace sum gives the winding, so `outward` points out of the polygon
    // either way.
    float sign = area > 0 ? 1.0f : -1.0f, d = -1e9f;
    for (size_t i = 0; i < pts.size(); ++i) {
        Vec2 a = pts[i], e = glm::normalize(pts[(i + 1) % pts.size()] - a);
        Vec2 outward = Vec2(e.y, -e.x) * sign;
        // The largest half-plane distance falls short beyond corners: 3 right of and 4 above a
        // square's corner it gives 4, not 5.
        d = std::max(d, glm::dot(p - a, outward));
    }
    return d;
}

float Polygon(Vec2 p, const std::vector<Vec2>& v) {
    // Nearest edge for the distance; crossings of a ray to the right for inside or out.
    float d = glm::dot(p - v[0], p - v[0]), s = 1.0f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vec2 e = v[j] - v[i], w = p - v[i];
        const Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        // One end is tested with >= and the other with <, so a vertex level with p is not counted
        // twice.
        const bool c0 = p.y >= v[i].y, c1 = p.y<v[j].y, c2 = e.x * w.y> e.y * w.x;
        if ((c0 && c1 && c2) || (!c0 && !c1 && !c2)) s = -s;
    }
    return s * std::sqrt(d);
}

Vec2 Turned(Vec2 p, Vec2 c, float radians) {
    // The sample point turns backwards: for a quarter turn about the origin, (0, 1) reads the
    // shape at (1, 0).
    const float cs = std::cos(-radians), sn = std::sin(-radians);
    const Vec2 q = p - c;
    return c + Vec2(q.x * cs - q.y * sn, q.x * sn + q.y * cs);
}

Painter::Painter(int w, int h)
    : w_(w), h_(h), px_(static_cast<size_t>(w) * static_cast<size_t>(h), Color{1, 1, 1, 0}) {}

void Painter::Paint(const Sdf& shape, const Color& c, Vec2 lo, Vec2 hi) {
    Paint(
        shape, [&](Vec2) { return c; }, lo, hi);
}

// The bounds must enclose the shape, because texels well outside them are not visited.
void Painter::Paint(const Sdf& shape, const std::function<Color(Vec2)>& colour, Vec2 lo, Vec2 hi) {
    Each(
        [&](Color& dst, float cover, Vec2 p) {
            Color c = colour(p);
            float a = cover * c.a;
            float out = a + dst.a * (1 - a);
            if (out <= 0) return;
            // Colours are stored unmultiplied, hence the division by `out`. Painting at 0.5 over
            // alpha 0.5 gives 0.75, two thirds of it the new colour.
            auto blend = [&](float s, float d) { return (s * a + d * dst.a * (1 - a)) / out; };
            dst = Color{blend(c.r, dst.r), blend(c.g, dst.g), blend(c.b, dst.b), out};
        },
        shape, lo, hi, 0.0f);
}

void Painter::PaintSoft(const Sdf& shape, const Color& c, float softness) {
    Each(
        [&](Color& dst, float cover, Vec2) {
            float a = cover * c.a;
            float out = a + dst.a * (1 - a);
            if (out <= 0) return;
            auto blend = [&](float s, float d) { return (s * a + d * dst.a * (1 - a)) / out; };
            dst = Color{blend(c.r, dst.r), blend(c.g, dst.g), blend(c.b, dst.b), out};
        },
        shape, Vec2(-1e9f), Vec2(1e9f), softness);
}

void Painter::Erase(const Sdf& shape, Vec2 lo, Vec2 hi) {
    // Only alpha drops; the colour left behind has no weight in later blends once alpha is zero.
    Each([&](Color& dst, float cover, Vec2) { dst.a *= 1 - cover; }, shape, lo, hi, 0.0f);
}

Texture Painter::Finish() const {
    Texture t(w_, h_, Color{1, 1, 1, 0});
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) t.SetPixel(x, y, px_[static_cast<size_t>(y * w_ + x)]);
    t.wrapMode = WrapMode::Clamp;
    t.Apply();
    return t;
}

void Painter::Each(const Apply& apply, const Sdf& shape, Vec2 lo, Vec2 hi, float edge) {
    const float texel = 2.0f / static_cast<float>(h_);
    const float left = halfWidth();
    const float soft = std::max(texel, edge);
    // Texels whose centres lie within the bounds (widened by the soft edge).
    lo = glm::max(lo - Vec2(soft), Vec2(-left, -1.0f));
    hi = glm::min(hi + Vec2(soft), Vec2(left, 1.0f));
    // Gives the texel before the one holding c; the + 2 on the upper bounds reaches the one after.
    auto first = [&](float c, float offset) { return static_cast<int>(std::floor((c - texel + offset) / texel)); };
    int x0 = std::max(0, first(lo.x, left)), x1 = std::min(w_ - 1, first(hi.x, left) + 2);
    int y0 = std::max(0, first(lo.y, 1.0f)), y1 = std::min(h_ - 1, first(hi.y, 1.0f) + 2);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            Vec2 p((static_cast<float>(x) + 0.5f) * texel - left, (static_cast<float>(y) + 0.5f) * texel - 1.0f);
            // The ramp is centred on the edge: cover is 0.5 at distance 0, full at −soft/2 and
            // nothing at +soft/2.
            float cover = std::clamp(0.5f - shape(p) / soft, 0.0f, 1.0f);
            if (cover > 0) apply(px_[static_cast<size_t>(y * w_ + x)], cover, p);
        }
}
}  // namespace art
