/*
 * Packs images of many sizes into one 2048 by 2048 texture, so that drawing them needs no change
 * of texture. Init creates the texture with its smaller levels and puts in the font and a white
 * block; Place then adds a sprite texture when first asked for it and afterwards answers from
 * regions_. Both get a spot from Allocate and fill it with Upload, which writes the padding and
 * the smaller levels too. A GL context must be current for all of this, the destructor included.
 */
#include "backend/sdl/ui_atlas.h"

#include <algorithm>

#include "backend/sdl/font_atlas.h"
#include "engine/render/texture.h"

namespace rr::gl {
namespace {
// Border texels repeated around each rectangle, and the smaller copies kept: with both eight,
// the quarter-size copy a rectangle's smallest view reads never reaches its neighbours.
constexpr int kPad = 8;
constexpr int kLevels = 3;

// Rounds up to a multiple of kPad: 1 gives 8, 8 stays 8, 9 gives 16. Blocks of such sizes start
// and end on multiples of 8, which halve three times without a remainder.
int RoundUp(int v) { return (v + kPad - 1) / kPad * kPad; }
}  // namespace

UiAtlas::~UiAtlas() {
    if (tex_) glDeleteTextures(1, &tex_);
}

bool UiAtlas::Init(const FontAtlas& font, std::string& error) {
    glGenTextures(1, &tex_);
    glBindTexture(GL_TEXTURE_2D, tex_);
    for (int level = 0, s = kSize; level <= kLevels; ++level, s /= 2)
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, s, s, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Levels past kLevels are not allocated; without this limit the mipmap filter would find the
    // texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kLevels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // The letters: white, their coverage as alpha.
    const int fw = font.width(), fh = font.height();
    std::vector<uint8_t> rgba(static_cast<size_t>(fw) * static_cast<size_t>(fh) * 4, 255);
    for (size_t i = 0; i < static_cast<size_t>(fw) * static_cast<size_t>(fh); ++i) rgba[i * 4 + 3] = font.pixels()[i];
    int x = 0, y = 0;
    if (!Allocate(fw, fh, x, y)) {
        error = "the font does not fit the UI atlas";
        return false;
    }
    Upload(x, y, fw, fh, rgba.data());
    font_ = UvOf(x, y, fw, fh);
    const std::vector<uint8_t> white(kPad * kPad * 4, 255);
    if (!Allocate(kPad, kPad, x, y)) {
        error = "no room for white in the UI atlas";
        return false;
    }
    Upload(x, y, kPad, kPad, white.data());
    // The middle of the block, 4 texels in from each side, so a filtered read there blends white
    // with white.
    white_ = Vec2((static_cast<float>(x) + kPad * 0.5f) / kSize, (static_cast<float>(y) + kPad * 0.5f) / kSize);
    return true;
}

Vec4 UiAtlas::UvOf(int x, int y, int w, int h) const {
    const float s = static_cast<float>(kSize);
    return Vec4(static_cast<float>(x) / s, static_cast<float>(y) / s, static_cast<float>(x + w) / s,
                static_cast<float>(y + h) / s);
}

// Fills shelves from left to right and starts the next one above the tallest block so far. A 100 ×
// 30 image takes 120 × 48: rounded to 104 × 32, plus 8 on each side. The x and y returned are
// those of the image, inside the padding.
bool UiAtlas::Allocate(int w, int h, int& x, int& y) {
    const int bw = RoundUp(w) + 2 * kPad, bh = RoundUp(h) + 2 * kPad;
    if (shelfX_ + bw > kSize) {
        shelfY_ += shelfH_;
        shelfX_ = 0;
        shelfH_ = 0;
    }
    if (bw > kSize || shelfY_ + bh > kSize) return false;
    x = shelfX_ + kPad;
    y = shelfY_ + kPad;
    shelfX_ += bw;
    shelfH_ = std::max(shelfH_, bh);
    return true;
}

// Expects x and y from Allocate, as the padded block's corner must be a multiple of 8 for the
// halving below.
void UiAtlas::Upload(int x, int y, int w, int h, const uint8_t* rgba) {
    ++uploads_;
    // The block with its padding: border texels repeated outwards, as clamping would.
    int bw = RoundUp(w) + 2 * kPad, bh = RoundUp(h) + 2 * kPad;
    scratch_.resize(static_cast<size_t>(bw) * static_cast<size_t>(bh) * 4);
    for (int by = 0; by < bh; ++by) {
        // For 30 rows in a block of 48, by 0 to 7 repeat row 0, 8 to 37 are the image and 38 to 47
        // repeat row 29.
        const int sy = std::clamp(by - kPad, 0, h - 1);
        for (int bx = 0; bx < bw; ++bx) {
            const int sx = std::clamp(bx - kPad, 0, w - 1);
            const uint8_t* s = rgba + (static_cast<size_t>(sy) * static_cast<size_t>(w) + static_cast<size_t>(sx)) * 4;
            std::copy(s, s + 4, scratch_.begin() + (static_cast<ptrdiff_t>(by) * bw + bx) * 4);
        }
    }
    glBindTexture(GL_TEXTURE_2D, tex_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int ox = x - kPad, oy = y - kPad;
    glTexSubImage2D(GL_TEXTURE_2D, 0, ox, oy, bw, bh, GL_RGBA, GL_UNSIGNED_BYTE, scratch_.data());
    // The smaller copies, each the average of four texels of the one before.
    for (int level = 1; level <= kLevels; ++level) {
        const int hw = bw / 2, hh = bh / 2;
        half_.assign(static_cast<size_t>(hw) * static_cast<size_t>(hh) * 4, 0);
        for (int yy = 0; yy < hh; ++yy)
            for (int xx = 0; xx < hw; ++xx)
                for (int c = 0; c < 4; ++c) {
                    auto at = [&](int px, int py) {
                        return static_cast<int>(
                            scratch_[(static_cast<size_t>(py) * static_cast<size_t>(bw) + static_cast<size_t>(px)) * 4 +
                                     static_cast<size_t>(c)]);
                    };
                    int sum = at(2 * xx, 2 * yy) + at(2 * xx + 1, 2 * yy) + at(2 * xx, 2 * yy + 1) +
                              at(2 * xx + 1, 2 * yy + 1);
                    // Adding 2 rounds to nearest: a sum of 510 gives 128, not 127.
                    half_[(static_cast<size_t>(yy) * static_cast<size_t>(hw) + static_cast<size_t>(xx)) * 4 +
                          static_cast<size_t>(c)] = static_cast<uint8_t>((sum + 2) / 4);
                }
        scratch_.swap(half_);
        // A 120 × 48 block at x 240 becomes 60 × 24 at 120, 30 × 12 at 60, then 15 × 6 at 30.
        bw = hw, bh = hh, ox /= 2, oy /= 2;
        glTexSubImage2D(GL_TEXTURE_2D, level, ox, oy, bw, bh, GL_RGBA, GL_UNSIGNED_BYTE, scratch_.data());
    }
}

bool UiAtlas::Place(const std::shared_ptr<Texture>& t, Vec4& uv) {
    // Point-filtered textures are refused because the atlas filters linearly, and short pixel
    // arrays because Upload reads four bytes for each texel.
    if (!t || !tex_ || t->width <= 0 || t->height <= 0 || t->width > kMaxTexture || t->height > kMaxTexture ||
        t->filterMode == FilterMode::Point ||
        t->pixels.size() < static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4)
        return false;
    auto it = regions_.find(t.get());
    if (it != regions_.end()) {
        Region& r = it->second;
        // The map is keyed by address, which a new texture can inherit from a deleted one. The
        // weak pointer tells them apart, since it yields null once its texture is gone.
        const bool same = r.source.lock() == t;
        if (same && r.version == t->version()) {
            uv = r.uv;
            return true;
        }
        // The size still fits, so the new texels overwrite the old in place and uvs handed out
        // earlier stay valid.
        if (r.w == t->width && r.h == t->height) {
            Upload(r.x, r.y, r.w, r.h, t->pixels.data());
            r.source = t;
            r.version = t->version();
            uv = r.uv;
            return true;
        }
        regions_.erase(it);  // a new texture of another size at the old one's address
    }
    Region r;
    if (!Allocate(t->width, t->height, r.x, r.y)) return false;
    r.w = t->width, r.h = t->height;
    r.source = t;
    r.version = t->version();
    r.uv = UvOf(r.x, r.y, r.w, r.h);
    Upload(r.x, r.y, r.w, r.h, t->pixels.data());
    uv = r.uv;
    regions_.emplace(t.get(), r);
    return true;
}
}  // namespace rr::gl
