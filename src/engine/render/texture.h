#pragma once
// RGBA8 pictures: made by procedural generators registered by name, or read from PNG files under
// assets/textures/. A backend uploads a texture once and again only when its version changes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/reflect/codec.h"

/// How a texture is sampled between texels.
enum class FilterMode { Point, Bilinear };
/// What lies beyond the 0–1 uv range.
enum class WrapMode { Repeat, Clamp };

/// A shared picture ("tex:NAME"). Row 0 is the bottom row (uv v = 0).
class Texture : public Asset {
public:
    Texture() = default;
    /// A w×h picture filled with one colour.
    Texture(int w, int h, const Color& fill = Color{});

    int width = 0;                ///< texels
    int height = 0;               ///< texels
    std::vector<uint8_t> pixels;  ///< width × height × 4 bytes, RGBA, bottom row first
    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Repeat;
    bool mipmaps = true;  ///< build a mip chain on upload

    /// Changes with every Apply; unique across all textures and meshes.
    uint64_t version() const { return version_; }
    /// Call after editing the pixels: gives a new version so a backend uploads again.
    void Apply();

    /// Resizes (contents are lost) and fills with a colour.
    void Resize(int w, int h, const Color& fill = Color{});
    /// Sets one texel (ignored outside the picture); call Apply when done.
    void SetPixel(int x, int y, const Color& c);
    /// One texel (black outside the picture).
    Color GetPixel(int x, int y) const;
    /// Bilinear sample at uv (wrapping or clamping as the wrap mode says).
    Color Sample(Vec2 uv) const;

    // ---- procedural generators ----
    /// One colour.
    static Texture Solid(const Color& c, int size = 1);
    /// A chequerboard of cells×cells squares.
    static Texture Checker(int size = 64, int cells = 8, const Color& a = Color{1, 1, 1, 1},
                           const Color& b = Color{0.2f, 0.2f, 0.2f, 1});
    /// Smooth value noise (tileable), blending a to b; the same seed gives the same picture.
    static Texture Noise(int size = 128, uint32_t seed = 1, int cells = 8, const Color& a = Color{0, 0, 0, 1},
                         const Color& b = Color{1, 1, 1, 1});
    /// `count` stripes of a and b, vertical (along y) or horizontal.
    static Texture Stripes(int size = 64, int count = 8, const Color& a = Color{1, 1, 1, 1},
                           const Color& b = Color{0, 0, 0, 1}, bool vertical = true);
    /// A vertical gradient from `bottom` to `top`.
    static Texture Gradient(int width = 4, int height = 64, const Color& bottom = Color{0, 0, 0, 1},
                            const Color& top = Color{1, 1, 1, 1});
    /// A rounded rectangle (white inside, transparent outside, soft edge) for sliced UI sprites.
    static Texture RoundedRect(int size = 64, int radius = 16);
    /// The outline of RoundedRect, `width` texels wide (a highlight ring that slices like it).
    static Texture RoundedFrame(int size = 64, int radius = 16, int width = 6);
    /// A filled circle with a soft edge.
    static Texture Circle(int size = 64);

    /// Reads a PNG (or any format stb_image reads) file; false with a message on error.
    static bool LoadFile(const std::string& path, Texture& out, std::string& error);

private:
    uint64_t version_ = 0;
};

namespace rr {
template <>
struct AssetTraits<Texture> {
    static constexpr const char* kPrefix = "tex";
    static std::shared_ptr<Texture> Find(const std::string& name, std::string& error);
};
/// Makes "tex:NAME" from code on first use (the game's own procedural textures).
void RegisterTextureGenerator(const std::string& name, std::function<Texture()> make);
/// Names of the registered generators.
std::vector<std::string> TextureGeneratorNames();
}  // namespace rr
