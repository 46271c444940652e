#pragma once
// The UI's one texture: the font's letters (white, their coverage in alpha), a white block for
// plain colour and every sprite texture the canvases use, each in its own rectangle with an edge
// of repeated border texels and its own smaller copies for distant (minified) drawing. With it a
// HUD's pixels each read one texture once, in one draw, however text, sprites and plain boxes
// are stacked; a software rasteriser pays for every read of every pixel.
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"

class Texture;

namespace rr::gl {
class FontAtlas;

/// Packs the font and the UI's sprite textures into one texture.
class UiAtlas {
public:
    UiAtlas() = default;
    ~UiAtlas();
    UiAtlas(const UiAtlas&) = delete;
    UiAtlas& operator=(const UiAtlas&) = delete;

    /// Texels along a side.
    static constexpr int kSize = 2048;
    /// Largest texture side that is packed; bigger ones are drawn from their own texture.
    static constexpr int kMaxTexture = 512;

    /// Creates the texture with the font and the white block; false with a message.
    bool Init(const FontAtlas& font, std::string& error);
    GLuint id() const { return tex_; }
    /// The whole of a texture as a uv rectangle (min xy, max xy) in the atlas: placed on first use
    /// and uploaded again when it changes. False (draw it from its own texture) when it is too
    /// big, point-filtered, or the atlas is full.
    bool Place(const std::shared_ptr<Texture>& texture, Vec4& uv);
    /// The font's uv rectangle.
    Vec4 font() const { return font_; }
    /// A uv inside the white block.
    Vec2 white() const { return white_; }
    /// Sprite textures placed so far.
    size_t placed() const { return regions_.size(); }
    /// Uploads into the atlas so far (the font and white block, then each new or changed texture).
    long long uploads() const { return uploads_; }

private:
    struct Region {
        std::weak_ptr<Texture> source;
        uint64_t version = 0;
        int x = 0, y = 0, w = 0, h = 0;  // the texels themselves, inside the padding
        Vec4 uv{0};
    };
    // Finds room for a w × h block plus padding; false when full.
    bool Allocate(int w, int h, int& x, int& y);
    // Writes rgba (w × h, bottom row first) at x, y with its padding and smaller copies.
    void Upload(int x, int y, int w, int h, const uint8_t* rgba);
    Vec4 UvOf(int x, int y, int w, int h) const;

    GLuint tex_ = 0;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    Vec4 font_{0};
    Vec2 white_{0};
    std::unordered_map<const Texture*, Region> regions_;
    std::vector<uint8_t> scratch_, half_;
    long long uploads_ = 0;
};
}  // namespace rr::gl
