/*
 * Draws pictures in code or reads them from PNG files, and serves both under texture names. A
 * static object fills the generator table and registers LoadTexture, which tries the table first
 * and the textures folder second. The drawing functions share one pattern: bring the sizes into a
 * usable range, fill a Texture with SetPixel, then call Apply. SetPixel leaves the version alone,
 * so Apply has to follow the last edit for a backend to notice it. Rows count from the bottom
 * throughout, and LoadFile flips pictures to match.
 */
#include "engine/render/texture.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

#include "engine/assets/assets.h"
#include "engine/render/mesh.h"

namespace {
// Clamping first keeps the product within 0 to 255, so the narrowing cast cannot wrap. Half
// intensity gives 127.5, which rounds to 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(rr::Clamp01(v) * 255.0f)); }

Color Mix(const Color& a, const Color& b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The table is a local static so that it exists on first use, even when a static object in another
// source file registers a generator before this file's own statics are set up.
std::map<std::string, std::function<Texture()>>& generators() {
    static std::map<std::string, std::function<Texture()>> g;
    return g;
}

bool FileExists(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return f.good();
}

std::shared_ptr<Texture> LoadTexture(const std::string& name, std::string& error) {
    auto& g = generators();
    auto it = g.find(name);
    // A generator hides a PNG file of the same name.
    if (it != g.end()) {
        auto t = std::make_shared<Texture>(it->second());
        // The generated picture carries the version it got while it was being drawn; this gives
        // the shared copy a fresh one after the last change to its settings.
        t->Apply();
        return t;
    }
    std::string path = rr::Assets::PathOf("textures/" + name + ".png");
    if (!FileExists(path)) {
        error = "no texture 'tex:" + name + "' (no generator of that name and no file " + path + ")";
        return nullptr;
    }
    auto t = std::make_shared<Texture>();
    if (!Texture::LoadFile(path, *t, error)) return nullptr;
    return t;
}

void RegisterBuiltinGenerators() {
    rr::RegisterTextureGenerator("white", [] { return Texture::Solid(Color{1, 1, 1, 1}); });
    rr::RegisterTextureGenerator("black", [] { return Texture::Solid(Color{0, 0, 0, 1}); });
    rr::RegisterTextureGenerator("grey", [] { return Texture::Solid(Color{0.5f, 0.5f, 0.5f, 1}); });
    rr::RegisterTextureGenerator("clear", [] { return Texture::Solid(Color{0, 0, 0, 0}); });
    rr::RegisterTextureGenerator("checker", [] { return Texture::Checker(); });
    rr::RegisterTextureGenerator("noise", [] { return Texture::Noise(); });
    rr::RegisterTextureGenerator("stripes", [] { return Texture::Stripes(); });
    rr::RegisterTextureGenerator("gradient", [] { return Texture::Gradient(); });
    // Clamping stops a filtered sample at one edge from blending in the opposite edge, which the
    // default Repeat would do. The two sliced pictures also go without mipmaps.
    rr::RegisterTextureGenerator("rounded", [] {
        Texture t = Texture::RoundedRect();
        t.wrapMode = WrapMode::Clamp;
        t.mipmaps = false;
        return t;
    });
    rr::RegisterTextureGenerator("frame", [] {
        Texture t = Texture::RoundedFrame();
        t.wrapMode = WrapMode::Clamp;
        t.mipmaps = false;
        return t;
    });
    rr::RegisterTextureGenerator("circle", [] {
        Texture t = Texture::Circle();
        t.wrapMode = WrapMode::Clamp;
        return t;
    });
}

struct TextureModule {
    TextureModule() {
        RegisterBuiltinGenerators();
        rr::Assets::SetLoader<Texture>(&LoadTexture);
    }
} g_textureModule;
}  // namespace

namespace rr {
std::shared_ptr<Texture> AssetTraits<Texture>::Find(const std::string& name, std::string& error) {
    return Assets::Find<Texture>(name, error);
}

void RegisterTextureGenerator(const std::string& name, std::function<Texture()> make) {
    // Registering a name again replaces the earlier generator.
    generators()[name] = std::move(make);
}

std::vector<std::string> TextureGeneratorNames() {
    std::vector<std::string> out;
    // The map is ordered, so the names come out sorted.
    for (auto& [n, f] : generators()) out.push_back(n);
    return out;
}
}  // namespace rr

Texture::Texture(int w, int h, const Color& fill) { Resize(w, h, fill); }

void Texture::Apply() { version_ = rr::NextAssetVersion(); }

void Texture::Resize(int w, int h, const Color& fill) {
    // Negative sizes become zero, which leaves an empty picture instead of a huge unsigned byte
    // count below.
    width = std::max(0, w);
    height = std::max(0, h);
    // Both factors are widened before multiplying, so a large picture does not overflow int.
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    const uint8_t px[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    for (size_t i = 0; i < pixels.size(); i += 4) std::copy(px, px + 4, pixels.begin() + static_cast<long>(i));
    Apply();
}

void Texture::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    // Four bytes per texel, row by row: x = 3, y = 2 in a picture 64 wide starts at byte (2 × 64 +
    // 3) × 4 = 524.
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    pixels[i] = ToByte(c.r);
    pixels[i + 1] = ToByte(c.g);
    pixels[i + 2] = ToByte(c.b);
    pixels[i + 3] = ToByte(c.a);
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color{0, 0, 0, 1};
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return Color{pixels[i] / 255.0f, pixels[i + 1] / 255.0f, pixels[i + 2] / 255.0f, pixels[i + 3] / 255.0f};
}

Color Texture::Sample(Vec2 uv) const {
    if (width <= 0 || height <= 0) return Color{0, 0, 0, 1};
    // Texel centres lie at half positions, hence the shift. With a width of 4, u = 0.5 gives 1.5,
    // an even blend of texels 1 and 2; u = 0 gives -0.5, which reaches for texel -1 and leaves the
    // wrap mode to decide what is there.
    float fx = uv.x * static_cast<float>(width) - 0.5f;
    float fy = uv.y * static_cast<float>(height) - 0.5f;
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    auto texel = [&](int x, int y) {
        if (wrapMode == WrapMode::Repeat) {
            // The remainder of a negative number is negative in C++, so the width is added and the
            // remainder taken again: with a width of 4, -1 becomes 3, and 5 becomes 1.
            x = ((x % width) + width) % width;
            y = ((y % height) + height) % height;
        } else {
            x = std::clamp(x, 0, width - 1);
            y = std::clamp(y, 0, height - 1);
        }
        return GetPixel(x, y);
    };
    return Mix(Mix(texel(x0, y0), texel(x0 + 1, y0), tx), Mix(texel(x0, y0 + 1), texel(x0 + 1, y0 + 1), tx), ty);
}

// ---------------------------------------------------------------- generators

Texture Texture::Solid(const Color& c, int size) { return Texture(std::max(1, size), std::max(1, size), c); }

Texture Texture::Checker(int size, int cells, const Color& a, const Color& b) {
    size = std::max(1, size);
    cells = std::max(1, cells);
    Texture t(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Multiplying before dividing spreads any leftover texels over the cells. At 64 texels
            // and 8 cells, x = 7 gives 56 / 64 = 0 and x = 8 gives 1, so a cell is 8 texels wide.
            int cx = x * cells / size, cy = y * cells / size;
            t.SetPixel(x, y, (cx + cy) % 2 == 0 ? a : b);
        }
    // Point filtering keeps the edges between squares hard when the picture is enlarged.
    t.filterMode = FilterMode::Point;
    t.Apply();
    return t;
}

namespace {
// The result depends on the three inputs alone, and unsigned overflow wraps by definition, so a
// seed gives the same picture on every platform. The shifts carry high bits down into the low 16,
// which are the ones ValueNoise uses.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}
float Smooth(float t) { return t * t * (3 - 2 * t); }
// Value noise on a grid of `cells` that wraps, so the picture tiles.
float ValueNoise(float x, float y, int cells, uint32_t seed) {
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float tx = Smooth(x - static_cast<float>(x0)), ty = Smooth(y - static_cast<float>(y0));
    auto v = [&](int gx, int gy) {
        // Grid column `cells` is column 0 again, which makes the right edge continue into the
        // left.
        gx = ((gx % cells) + cells) % cells;
        gy = ((gy % cells) + cells) % cells;
        return static_cast<float>(Hash(static_cast<uint32_t>(gx), static_cast<uint32_t>(gy), seed) & 0xffff) / 65535.0f;
    };
    float a = v(x0, y0) + (v(x0 + 1, y0) - v(x0, y0)) * tx;
    float b = v(x0, y0 + 1) + (v(x0 + 1, y0 + 1) - v(x0, y0 + 1)) * tx;
    return a + (b - a) * ty;
}
}  // namespace

Texture Texture::Noise(int size, uint32_t seed, int cells, const Color& a, const Color& b) {
    size = std::max(1, size);
    cells = std::max(1, cells);
    Texture t(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float sum = 0, weight = 0, amp = 1;
            int c = cells;
            // With the default 8 cells, the passes use grids of 8, 16 and 32 at strengths 1, 0.5
            // and 0.25. Dividing by their sum, 1.75, brings the result back to 0 to 1. Each pass
            // wraps at its own grid size, so the sum still tiles.
            for (int octave = 0; octave < 3; ++octave) {
                float fx = static_cast<float>(x) * static_cast<float>(c) / static_cast<float>(size);
                float fy = static_cast<float>(y) * static_cast<float>(c) / static_cast<float>(size);
                sum += amp * ValueNoise(fx, fy, c, seed + static_cast<uint32_t>(octave));
                weight += amp;
                amp *= 0.5f;
                c *= 2;
            }
            t.SetPixel(x, y, Mix(a, b, sum / weight));
        }
    t.Apply();
    return t;
}

Texture Texture::Stripes(int size, int count, const Color& a, const Color& b, bool vertical) {
    size = std::max(1, size);
    count = std::max(1, count);
    Texture t(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The factor 2 is there because one count covers a stripe of each colour. At 64 texels
            // and a count of 8, k goes up every 4 texels.
            int k = (vertical ? x : y) * count * 2 / size;
            t.SetPixel(x, y, k % 2 == 0 ? a : b);
        }
    t.Apply();
    return t;
}

Texture Texture::Gradient(int width, int height, const Color& bottom, const Color& top) {
    width = std::max(1, width);
    // Two rows at least, because the blend divides by height - 1.
    height = std::max(2, height);
    Texture t(width, height);
    for (int y = 0; y < height; ++y) {
        Color c = Mix(bottom, top, static_cast<float>(y) / static_cast<float>(height - 1));
        for (int x = 0; x < width; ++x) t.SetPixel(x, y, c);
    }
    // With Repeat, filtering at the top edge would mix in the bottom colour.
    t.wrapMode = WrapMode::Clamp;
    t.Apply();
    return t;
}

Texture Texture::RoundedRect(int size, int radius) {
    size = std::max(2, size);
    // A radius above half the size would put lo past hi, and the corner circles would cross.
    radius = std::clamp(radius, 0, size / 2);
    Texture t(size, size, Color{1, 1, 1, 0});
    const float lo = static_cast<float>(radius), hi = static_cast<float>(size - radius);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            // The distance to the inner rectangle between lo and hi, zero inside it. With the
            // defaults that runs from 16 to 48: a texel halfway up the left edge is 15.5 away and
            // opaque, while the corner texel is about 21.9 away and clear.
            float dx = std::max({lo - px, 0.0f, px - hi}), dy = std::max({lo - py, 0.0f, py - hi});
            float d = std::sqrt(dx * dx + dy * dy);
            t.SetPixel(x, y, Color{1, 1, 1, rr::Clamp01(static_cast<float>(radius) - d + 0.5f)});
        }
    t.Apply();
    return t;
}

Texture Texture::RoundedFrame(int size, int radius, int width) {
    size = std::max(2, size);
    radius = std::clamp(radius, 0, size / 2);
    Texture t(size, size, Color{1, 1, 1, 0});
    const float half = static_cast<float>(size) / 2, r = static_cast<float>(radius), w = static_cast<float>(width);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Signed distance to the rounded outline: negative inside.
            float qx = std::abs(static_cast<float>(x) + 0.5f - half) - (half - r);
            // Measured from the centre, so one formula serves all four corners by symmetry.
            float qy = std::abs(static_cast<float>(y) + 0.5f - half) - (half - r);
            float outside =
                std::sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) + std::max(qy, 0.0f) * std::max(qy, 0.0f));
            // Where both q values are negative the first term is zero, and the larger of them
            // supplies the depth inside.
            float d = outside + std::min(std::max(qx, qy), 0.0f) - r;
            // The first factor fades out beyond the outline, the second deeper than w inside it.
            // With the defaults, halfway up the left side, texel 5 has d = -5.5 and is opaque, and
            // texel 6 has d = -6.5 and is clear, which leaves a ring 6 texels wide.
            t.SetPixel(x, y, Color{1, 1, 1, rr::Clamp01(0.5f - d) * rr::Clamp01(d + w + 0.5f)});
        }
    t.Apply();
    return t;
}

Texture Texture::Circle(int size) {
    size = std::max(2, size);
    Texture t(size, size, Color{1, 1, 1, 0});
    const float r = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = static_cast<float>(x) + 0.5f - r, dy = static_cast<float>(y) + 0.5f - r;
            float d = std::sqrt(dx * dx + dy * dy);
            // Alpha falls from 1 to 0 across one texel centred on the radius: at size 64 it is 1
            // at distance 31.5, 0.5 at 32 and 0 at 32.5.
            t.SetPixel(x, y, Color{1, 1, 1, rr::Clamp01(r - d + 0.5f)});
        }
    t.Apply();
    return t;
}

bool Texture::LoadFile(const std::string& path, Texture& out, std::string& error) {
    int w = 0, h = 0, n = 0;
    // PNG rows run from the top down, and this turns them so that row 0 is the bottom. The setting
    // is global to stb_image and stays on after the call.
    stbi_set_flip_vertically_on_load(1);
    // Asking for 4 channels makes the buffer RGBA whatever the file holds; n reports the file's
    // own count and is not used.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    // On failure `out` keeps its former contents.
    if (!data) {
        const char* why = stbi_failure_reason();
        error = "cannot read picture " + path + ": " + (why ? why : "unknown error");
        return false;
    }
    out.width = w;
    out.height = h;
    out.pixels.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // The buffer belongs to stb_image and is released once its bytes have been copied.
    stbi_image_free(data);
    out.Apply();
    return true;
}
