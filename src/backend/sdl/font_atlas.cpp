/*
 * Loads two font files, packs their glyphs into one single-channel bitmap and answers lookups by
 * code point. Shared builds the atlas on first use; Build fills, for each face, a sorted code
 * point list and a glyph list with matching indexes, which Find searches. The font data stays in
 * memory after baking because Kerning still reads it. NextCodepoint turns UTF-8 text into the code
 * points these lookups take.
 */
#include "backend/sdl/font_atlas.h"

// Compiled here, private to this file, so no other copy of stb in the program can clash.
#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>

#include "engine/assets/assets.h"

namespace rr::gl {
// Wrapping the stb type lets the header get by with a forward declaration, so stb stays out of it.
struct FontInfo {
    stbtt_fontinfo info{};
};

namespace {
constexpr const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu/";

// Letters beyond Latin-1 that the game's texts use.
const uint32_t kExtraCodepoints[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                     0x2026, 0x20AC, 0x2190, 0x2191, 0x2192, 0x2193, 0x2605,
                                     0x2606, 0x2713, 0x2715, 0x25B6, 0x23F8, 0x2665, 0x00D7};

// An empty file counts as unreadable, so LoadFontFile goes on to the next place.
bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out.empty();
}

// The font file: a copy in the assets folder wins over the system's.
bool LoadFontFile(const std::string& file, std::vector<uint8_t>& out, std::string& error) {
    if (ReadFile(Assets::PathOf("fonts/" + file), out)) return true;
    if (ReadFile(std::string(kSystemFontDir) + file, out)) return true;
    error = "font " + file + " not found in " + Assets::PathOf("fonts") + " or " + kSystemFontDir +
            " (Debian package fonts-dejavu-core)";
    return false;
}
}  // namespace

// The caller must make sure that i is inside the string, since the first byte is read unchecked.
uint32_t NextCodepoint(const std::string& s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    uint8_t c = byte(i++);
    if (c < 0x80) return c;
    // A continuation byte in first place gives -1 and uses up just that byte, so decoding always
    // moves forward.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    // The mask keeps the lead byte's payload bits. For E2 82 AC two bytes follow, the mask is
    // 0x0F, and the value grows from 0x2 to 0x82 to 0x20AC.
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so the next call starts with it and a valid letter
        // after a cut-off sequence is kept.
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

// Defined here, where FontInfo is complete, because the faces hold it by unique_ptr.
FontAtlas::FontAtlas() = default;
FontAtlas::~FontAtlas() = default;

// The attempt is marked before building, so a failure is not retried: later calls return null with
// the same message.
const FontAtlas* FontAtlas::Shared(std::string& error) {
    static std::unique_ptr<FontAtlas> atlas;
    static std::string buildError;
    static bool tried = false;
    if (!tried) {
        tried = true;
        auto a = std::make_unique<FontAtlas>();
        if (a->Build(buildError)) atlas = std::move(a);
    }
    if (!atlas) error = buildError;
    return atlas.get();
}

bool FontAtlas::Build(std::string& error) {
    if (!LoadFontFile("DejaVuSans.ttf", regular_.data, error)) return false;
    if (!LoadFontFile("DejaVuSans-Bold.ttf", bold_.data, error)) return false;

    width_ = 1024;
    height_ = 1024;
    // The heights tried are 1024, 2048 and 4096. Each attempt bakes everything again, as glyph
    // places and the v coordinates depend on the height.
    for (int attempt = 0; attempt < 3; ++attempt) {
        pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
        stbtt_pack_context pc;
        // Wide padding keeps neighbours apart in the smaller mip levels.
        if (!stbtt_PackBegin(&pc, pixels_.data(), width_, height_, 0, 6, nullptr)) {
            error = "font atlas: out of memory";
            return false;
        }
        bool ok = true;
        for (Face* f : {&regular_, &bold_}) {
            f->info = std::make_unique<FontInfo>();
            stbtt_fontinfo& info = f->info->info;
            f->fontOffset = stbtt_GetFontOffsetForIndex(f->data.data(), 0);
            // The parsed info points into the face's data instead of copying it, so that vector
            // must not change while the atlas is in use.
            if (!stbtt_InitFont(&info, f->data.data(), f->fontOffset)) {
                stbtt_PackEnd(&pc);
                error = "font atlas: a DejaVu font file is damaged";
                return false;
            }
            f->codepoints.clear();
            for (uint32_t c = 32; c < 127; ++c) f->codepoints.push_back(c);
            for (uint32_t c = 160; c < 256; ++c) f->codepoints.push_back(c);
            for (uint32_t c : kExtraCodepoints)
                if (stbtt_FindGlyphIndex(&info, static_cast<int>(c))) f->codepoints.push_back(c);
            // Added without asking whether the face has it, unlike the extra symbols above.
            f->codepoints.push_back(0xFFFD);
            std::sort(f->codepoints.begin(), f->codepoints.end());
            // Duplicates do occur: 0xD7 is in the extra list and also in the range 160 to 255.
            // Find needs the list sorted.
            f->codepoints.erase(std::unique(f->codepoints.begin(), f->codepoints.end()), f->codepoints.end());
            std::vector<int> cps(f->codepoints.begin(), f->codepoints.end());
            std::vector<stbtt_packedchar> packed(cps.size());
            stbtt_pack_range range{};
            range.font_size = bakedSize_;
            range.array_of_unicode_codepoints = cps.data();
            range.num_chars = static_cast<int>(cps.size());
            range.chardata_for_range = packed.data();
            if (!stbtt_PackFontRanges(&pc, f->data.data(), 0, &range, 1)) ok = false;
            f->glyphs.resize(cps.size());
            for (size_t i = 0; i < cps.size(); ++i) {
                const stbtt_packedchar& p = packed[i];
                Glyph& g = f->glyphs[i];
                g.x0 = p.xoff, g.y0 = p.yoff, g.x1 = p.xoff2, g.y1 = p.yoff2;
                g.u0 = p.x0 / static_cast<float>(width_), g.v0 = p.y0 / static_cast<float>(height_);
                g.u1 = p.x1 / static_cast<float>(width_), g.v1 = p.y1 / static_cast<float>(height_);
                g.advance = p.xadvance;
            }
            f->scale = stbtt_ScaleForPixelHeight(&info, bakedSize_);
            int asc = 0, desc = 0, gap = 0;
            stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
            f->ascent = static_cast<float>(asc) * f->scale;
            // Font files give the descent as a negative number below the baseline; it is negated
            // to be a positive distance.
            f->descent = static_cast<float>(-desc) * f->scale;
            f->lineHeight = static_cast<float>(asc - desc + gap) * f->scale;
        }
        stbtt_PackEnd(&pc);
        if (ok) return true;
        height_ *= 2;  // did not fit: try a taller atlas
    }
    error = "font atlas: the glyphs do not fit";
    return false;
}

const Glyph& FontAtlas::Find(uint32_t codepoint, bool bold) const {
    const Face& f = face(bold);
    auto it = std::lower_bound(f.codepoints.begin(), f.codepoints.end(), codepoint);
    if (it == f.codepoints.end() || *it != codepoint) {
        // '?' lies in the range 32 to 126 baked for both faces, so this second search finds an
        // entry in a built atlas.
        it = std::lower_bound(f.codepoints.begin(), f.codepoints.end(), static_cast<uint32_t>('?'));
    }
    return f.glyphs[static_cast<size_t>(it - f.codepoints.begin())];
}

float FontAtlas::Kerning(uint32_t a, uint32_t b, bool bold) const {
    const Face& f = face(bold);
    // The library answers in unscaled font units, so the face's scale brings the value to baked
    // pixels.
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&f.info->info, static_cast<int>(a), static_cast<int>(b))) *
           f.scale;
}
}  // namespace rr::gl
