#pragma once
// The UI's letters: DejaVu Sans and DejaVu Sans Bold baked once per run into one coverage atlas
// with stb_truetype (Latin-1 and a few symbols the game shows: arrows, bullets, the euro sign,
// ticks and stars). The atlas is mipmapped when uploaded, so text reads at any size.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rr::gl {
/// One glyph: its quad around the pen position (pixels at the baked size, y down from the
/// baseline, as fonts measure) and its place in the atlas (uv, v down from the top row).
struct Glyph {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float advance = 0;
};

/// The baked letters of the regular and the bold face.
class FontAtlas {
public:
    FontAtlas();
    ~FontAtlas();
    /// Bakes the atlas (or returns the one baked earlier in this process); false with a message
    /// when neither the assets folder nor the system has the fonts.
    static const FontAtlas* Shared(std::string& error);

    /// The glyph of a code point ('?' for letters the atlas lacks).
    const Glyph& Find(uint32_t codepoint, bool bold) const;
    /// Extra advance between two letters (kerning), pixels at the baked size.
    float Kerning(uint32_t a, uint32_t b, bool bold) const;
    /// Pixel height the glyphs were baked at.
    float bakedSize() const { return bakedSize_; }
    /// Distance from the baseline up to the top of the tallest letters, at the baked size.
    float ascent(bool bold) const { return face(bold).ascent; }
    /// Distance from the baseline down to the bottom of the lowest letters (positive).
    float descent(bool bold) const { return face(bold).descent; }
    /// Baseline-to-baseline distance, at the baked size.
    float lineHeight(bool bold) const { return face(bold).lineHeight; }

    int width() const { return width_; }
    int height() const { return height_; }
    /// One coverage byte per texel, top row first.
    const std::vector<uint8_t>& pixels() const { return pixels_; }

private:
    struct Face {
        std::vector<uint8_t> data;
        std::vector<uint32_t> codepoints;  // sorted
        std::vector<Glyph> glyphs;         // same order
        float ascent = 0, descent = 0, lineHeight = 0, scale = 0;
        int fontOffset = 0;
        std::unique_ptr<struct FontInfo> info;  // the parsed font file
    };
    bool Build(std::string& error);
    const Face& face(bool bold) const { return bold ? bold_ : regular_; }

    Face regular_, bold_;
    float bakedSize_ = 48;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};

/// Decodes one UTF-8 code point at `i` and moves `i` past it (U+FFFD for broken bytes).
uint32_t NextCodepoint(const std::string& s, size_t& i);
}  // namespace rr::gl
