#pragma once
// Pictures drawn from distance functions: each shape is a function giving the signed distance
// from its edge (negative inside), so every picture comes out anti-aliased at any size. A Painter
// lays shapes over one another; coordinates are scaled by the picture's height, y running from
// −1 (bottom) to 1 and x from −width/height to width/height.
#include <functional>
#include <vector>

#include "engine/render/texture.h"

namespace art {
/// A shape: signed distance from its edge, negative inside.
using Sdf = std::function<float(Vec2)>;

/// A disc of radius r.
float Circle(Vec2 p, Vec2 c, float r);
/// A ring of radius r, `halfWidth` either side of its centre line.
float Ring(Vec2 p, Vec2 c, float r, float halfWidth);
/// Part of a ring from angle a0 to a1 (radians, counter-clockwise), with round ends.
float Arc(Vec2 p, Vec2 c, float r, float halfWidth, float a0, float a1);
/// A box of half-size `half` with corners rounded by `radius`.
float RoundBox(Vec2 p, Vec2 c, Vec2 half, float radius);
/// A line from a to b with round ends, r either side.
float Capsule(Vec2 p, Vec2 a, Vec2 b, float r);
/// A convex polygon, its points in either winding; exact inside, close enough outside for edges.
float Convex(Vec2 p, const std::vector<Vec2>& pts);
/// Any simple polygon (concave too), exact everywhere.
float Polygon(Vec2 p, const std::vector<Vec2>& pts);
/// `p` turned by `radians` about `c` the other way, so a shape drawn at p appears turned by `radians`.
Vec2 Turned(Vec2 p, Vec2 c, float radians);

/// An RGBA picture painted in layers, transparent at first.
class Painter {
public:
    /// A w × h picture.
    Painter(int w, int h);
    /// Half the picture's width in shape units (its height is 2).
    float halfWidth() const { return static_cast<float>(w_) / static_cast<float>(h_); }

    /// Paints a shape over what is there; `lo`–`hi` bound it (the whole picture when left out).
    void Paint(const Sdf& shape, const Color& c, Vec2 lo = Vec2(-1e9f), Vec2 hi = Vec2(1e9f));
    /// The same with a colour that changes over the picture.
    void Paint(const Sdf& shape, const std::function<Color(Vec2)>& colour, Vec2 lo = Vec2(-1e9f), Vec2 hi = Vec2(1e9f));
    /// Paints a shape whose edge fades out over `softness` (shadows, glows).
    void PaintSoft(const Sdf& shape, const Color& c, float softness);
    /// Cuts a shape out (makes it transparent).
    void Erase(const Sdf& shape, Vec2 lo = Vec2(-1e9f), Vec2 hi = Vec2(1e9f));
    /// The finished picture: clamped at its edges, uploaded.
    Texture Finish() const;

private:
    using Apply = std::function<void(Color&, float, Vec2)>;
    void Each(const Apply& apply, const Sdf& shape, Vec2 lo, Vec2 hi, float edge);
    int w_, h_;
    std::vector<Color> px_;
};
}  // namespace art
