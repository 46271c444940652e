#pragma once
// Sprites: a rectangle of a texture, with a border for nine-slice scaling (UI panels and buttons).
// Named in scene data as "sprite:NAME": from assets/sprites/NAME.json
// ({"texture": "tex:…", "rect": [x, y, w, h], "border": [l, b, r, t]}), else the whole texture of
// the same name, else a white placeholder (with a warning) that keeps the name. Only a broken
// sprite file is a load error. Built in: "white", "rounded" (a rounded panel, sliced), "frame"
// (its outline, sliced), "circle".
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/reflect/codec.h"

class Texture;

/// A shared picture for UI images and particles.
class Sprite : public Asset {
public:
    std::shared_ptr<Texture> texture;  ///< the picture it cuts from
    Vec4 rect{0, 0, 0, 0};             ///< x, y, width, height in texels (y from the bottom)
    Vec4 border{0, 0, 0, 0};           ///< left, bottom, right, top edge widths kept unstretched when sliced
    Vec2 pixelSize{0, 0};              ///< size of the picture in pixels
    float pixelsPerUnit = 100;         ///< texels per world unit

    /// The rectangle in uv space: u0, v0, u1, v1.
    Vec4 uvRect() const;
    /// The border in uv space (left, bottom, right, top as fractions of the texture).
    Vec4 uvBorder() const;
    /// True when any border is set (draws nine-sliced).
    bool sliced() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }

    /// A sprite covering a whole texture (or a rect of it).
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, const Vec4& rect = Vec4(0),
                                          const Vec4& border = Vec4(0));
    /// The sprite with this name; never null: an unknown name gets a plain white placeholder.
    static std::shared_ptr<Sprite> Get(const std::string& name);
    /// Forgets every sprite nobody holds any more.
    static void Prune();
};

namespace rr {
template <>
struct AssetTraits<Sprite> {
    static constexpr const char* kPrefix = "sprite";
    static std::shared_ptr<Sprite> Find(const std::string& name, std::string& error);
};
}  // namespace rr
