#include "game/art/art_textures.h"

#include <algorithm>
#include <cmath>

namespace art {
namespace {
Color Rgb(int r, int g, int b) { return Color{r / 255.0f, g / 255.0f, b / 255.0f, 1}; }
Color Scale(const Color& c, float k) { return Color{c.r * k, c.g * k, c.b * k, c.a}; }
Color Mix(const Color& a, const Color& b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}
float Unit(uint32_t h) { return static_cast<float>(h & 0xffff) / 65535.0f; }

// A band of the livery between two heights (v, 0–1).
struct Band {
    float from, to;
    Color colour;
};

struct LiveryStyle {
    Color body;
    std::vector<Band> bands;
    Color trim;       // roofline
    bool hazardEnds;  // diagonal warning stripes on the lower body at both ends
};

// The locomotive-only paints, in the livery layout.
LiveryStyle PaintStyle(const std::string& name) {
    if (name == "paint_night")  // deep navy with a gold band and a gold pin stripe above it
        return {Rgb(30, 46, 106),
                {{0.40f, 0.53f, Rgb(226, 180, 66)}, {0.575f, 0.595f, Rgb(226, 180, 66)}},
                Rgb(56, 64, 98),
                false};
    // bright orange with a white band over a grey one
    return {Rgb(246, 118, 22),
            {{0.30f, 0.38f, Rgb(112, 118, 128)}, {0.38f, 0.53f, Rgb(246, 246, 244)}},
            Rgb(205, 208, 214),
            false};
}

LiveryStyle Style(int index) {
    switch (index) {
        case 1:  // blue with two white stripes
            return {Rgb(32, 88, 160),
                    {{0.30f, 0.36f, Rgb(240, 240, 240)}, {0.62f, 0.68f, Rgb(240, 240, 240)}},
                    Rgb(200, 205, 212),
                    false};
        case 2:  // green with a wide cream band split by a dark pin stripe
            return {Rgb(40, 120, 70),
                    {{0.36f, 0.60f, Rgb(230, 220, 170)}, {0.475f, 0.49f, Rgb(20, 60, 30)}},
                    Rgb(60, 64, 60),
                    false};
        case 3:  // graphite with an orange band and warning stripes
            return {Rgb(60, 60, 66), {{0.46f, 0.58f, Rgb(240, 140, 30)}}, Rgb(240, 140, 30), true};
        default:  // crimson with a gold band between cream pin stripes
            return {Rgb(176, 42, 38),
                    {{0.36f, 0.375f, Rgb(250, 245, 225)},
                     {0.40f, 0.55f, Rgb(240, 200, 60)},
                     {0.575f, 0.59f, Rgb(250, 245, 225)}},
                    Rgb(90, 90, 95),
                    false};
    }
}

Texture Paint(const LiveryStyle& style) {
    const int n = kLiverySize;
    Texture t(n, n);
    for (int y = 0; y < n; ++y) {
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(n);
        for (int x = 0; x < n; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(n);
            // Lighter towards the top, as if lit from the sky.
            Color c = Scale(style.body, 0.86f + 0.18f * v);
            for (const Band& b : style.bands)
                if (v >= b.from && v < b.to) c = b.colour;
            if (style.hazardEnds && v >= 0.08f && v < 0.3f && (u < 0.08f || u > 0.92f)) {
                float diagonal = (u * 4.0f + v) * 10.0f;
                if (static_cast<int>(std::floor(diagonal)) % 2 == 0) c = style.bands[0].colour;
            }
            if (v < 0.08f) c = Scale(style.body, 0.35f);  // the dark skirt
            if (v >= 0.94f) c = style.trim;
            // Faint panel seams every eighth of the length.
            float seam = std::fmod(u * 8.0f, 1.0f);
            if (seam < 0.012f || seam > 0.988f) c = Scale(c, 0.82f);
            t.SetPixel(x, y, c);
        }
    }
    // Uvs of a body run 0–1 exactly: clamping keeps the roofline from bleeding into the skirt.
    t.wrapMode = WrapMode::Clamp;
    t.Apply();
    return t;
}
}  // namespace

Texture MakeLivery(int index) { return Paint(Style(((index % kLiveryCount) + kLiveryCount) % kLiveryCount)); }

std::vector<std::string> PaintNames() { return {"paint_night", "paint_orange"}; }

Texture MakePaint(const std::string& name) { return Paint(PaintStyle(name)); }

Texture MakeGrass() {
    const int n = kGroundSize;
    Texture t = Texture::Noise(n, 11, 8, Rgb(62, 112, 44), Rgb(120, 170, 70));
    // Blades: short vertical flecks of lighter and darker green.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            uint32_t h = Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 29);
            if ((h & 0xff) < 18) {
                const Color tint = (h >> 8) & 1 ? Rgb(150, 196, 92) : Rgb(40, 82, 30);
                for (int k = 0; k < 3; ++k) {
                    int yy = (y + k) % n;
                    t.SetPixel(x, yy, Mix(t.GetPixel(x, yy), tint, 0.6f - 0.15f * static_cast<float>(k)));
                }
            }
        }
    t.Apply();
    return t;
}

Texture MakeAutumnGrass() {
    const int n = kGroundSize;
    Texture t = Texture::Noise(n, 23, 8, Rgb(114, 92, 44), Rgb(168, 140, 68));
    // Patches where the summer green still shows through the straw.
    Texture patches = Texture::Noise(n, 29, 3, Rgb(0, 0, 0), Rgb(255, 255, 255));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float g = std::clamp((patches.GetPixel(x, y).r - 0.55f) * 3.0f, 0.0f, 0.6f);
            t.SetPixel(x, y, Mix(t.GetPixel(x, y), Rgb(96, 108, 50), g));
        }
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            uint32_t h = Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 31);
            // Dry blades, pale straw and dark stems, like the summer grass but faded.
            if ((h & 0xff) < 20) {
                const Color tint = (h >> 8) & 1 ? Rgb(196, 170, 100) : Rgb(78, 60, 30);
                for (int k = 0; k < 3; ++k) {
                    int yy = (y + k) % n;
                    t.SetPixel(x, yy, Mix(t.GetPixel(x, yy), tint, 0.55f - 0.15f * static_cast<float>(k)));
                }
            }
        }
    // Fallen leaves: small blobs in the colours of the trees, drawn over the grass.
    const Color leaves[] = {Rgb(214, 96, 28), Rgb(178, 46, 34), Rgb(226, 176, 44), Rgb(196, 124, 36)};
    for (uint32_t i = 0; i < 150; ++i) {
        uint32_t h = Hash(i, 7, 41);
        int cx = static_cast<int>(h % n), cy = static_cast<int>((h >> 8) % n);
        const Color& leaf = leaves[(h >> 16) % 4];
        const float shade = 0.8f + 0.3f * Unit(h >> 12);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx != 0 && dy != 0 && ((h >> (20 + (dx + 1) + 3 * (dy + 1))) & 1)) continue;  // ragged edges
                int xx = (cx + dx + n) % n, yy = (cy + dy + n) % n;
                t.SetPixel(xx, yy, Scale(leaf, shade));
            }
    }
    t.Apply();
    return t;
}

Texture MakeSnow() {
    const int n = kGroundSize;
    // Wide soft drifts over a finer crust, so the snow shows its shape under a flat winter light.
    Texture drifts = Texture::Noise(n, 37, 4, Rgb(204, 216, 232), Rgb(250, 252, 255));
    Texture crust = Texture::Noise(n, 43, 16, Rgb(0, 0, 0), Rgb(255, 255, 255));
    Texture t(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            Color c = Scale(drifts.GetPixel(x, y), 0.96f + 0.06f * crust.GetPixel(x, y).r);
            uint32_t h = Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 47);
            if ((h & 0xff) < 5)
                c = Rgb(255, 255, 255);  // glints
            else if ((h & 0xff) < 12)
                c = Mix(c, Rgb(176, 192, 214), 0.35f);  // blue pits
            c.r = std::min(c.r, 1.0f);
            c.g = std::min(c.g, 1.0f);
            c.b = std::min(c.b, 1.0f);
            t.SetPixel(x, y, c);
        }
    t.Apply();
    return t;
}

Texture MakeSand() {
    const int n = kGroundSize;
    constexpr float kTau = 6.28318530718f;
    Texture t = Texture::Noise(n, 53, 4, Rgb(198, 150, 98), Rgb(226, 184, 128));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(n);
            const float v = static_cast<float>(y) / static_cast<float>(n);
            // Wind ripples: whole waves across the picture, bent by a slower wave so they wander
            // yet still meet themselves at the edges.
            const float phase = kTau * (6.0f * v + 0.5f * std::sin(kTau * (u + v)) +
                                        0.35f * std::sin(kTau * (3.0f * u - v)) + 0.1f * std::sin(kTau * 7.0f * u));
            const float ripple = std::sin(phase);
            // A sharp crest facing the wind, a soft trough behind it.
            const float shade = ripple > 0 ? 1.0f + 0.035f * ripple : 1.0f + 0.06f * ripple;
            const float grain = 0.94f + 0.1f * Unit(Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 59));
            Color c = Scale(t.GetPixel(x, y), shade * grain);
            c.r = std::min(c.r, 1.0f);
            t.SetPixel(x, y, c);
        }
    t.Apply();
    return t;
}

Texture MakeBallast() {
    const int n = kGroundSize, cells = 16;
    const float cell = static_cast<float>(n) / static_cast<float>(cells);
    Texture t(n, n);
    // Stones: a jittered grid of points (wrapping, so the picture tiles); each texel belongs to the
    // nearest stone and darkens towards the gap between it and the next.
    auto point = [&](int cx, int cy) {
        int wx = ((cx % cells) + cells) % cells, wy = ((cy % cells) + cells) % cells;
        uint32_t h = Hash(static_cast<uint32_t>(wx), static_cast<uint32_t>(wy), 5);
        return Vec2((static_cast<float>(cx) + 0.15f + 0.7f * Unit(h)) * cell,
                    (static_cast<float>(cy) + 0.15f + 0.7f * Unit(h >> 16)) * cell);
    };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            Vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            int gx = static_cast<int>(p.x / cell), gy = static_cast<int>(p.y / cell);
            float d1 = 1e9f, d2 = 1e9f;
            uint32_t owner = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int cx = gx + dx, cy = gy + dy;
                    float d = glm::length(point(cx, cy) - p);
                    if (d < d1) {
                        d2 = d1;
                        d1 = d;
                        owner = Hash(static_cast<uint32_t>(((cx % cells) + cells) % cells),
                                     static_cast<uint32_t>(((cy % cells) + cells) % cells), 17);
                    } else if (d < d2) {
                        d2 = d;
                    }
                }
            float tone = 0.38f + 0.3f * Unit(owner);
            Color stone{tone * 1.02f, tone * 0.98f, tone * 0.93f, 1};
            float edge = std::clamp((d2 - d1) / 2.5f, 0.0f, 1.0f);
            // A little grain inside each stone.
            float grain = 0.92f + 0.08f * Unit(Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 3));
            t.SetPixel(x, y, Scale(Mix(Rgb(40, 38, 35), stone, edge), grain));
        }
    t.Apply();
    return t;
}
}  // namespace art
