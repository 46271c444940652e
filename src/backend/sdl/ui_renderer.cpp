/*
 * Turns the visible UI graphics into one list of coloured, textured triangles and draws it over
 * the picture. Draw walks the graphics in order; AddImage and AddText pick a texture with
 * UseTexture and then emit shapes through Quad and Fan, which move the uvs into the atlas and
 * append to vertices_ and indices_. A batch is a run of indices that share a texture, and batches
 * are drawn in the order they were opened, so stacking is kept. Nothing reaches GL buffers until
 * the whole list is built, and by then the atlas holds each sprite placed on the way.
 */
#include "backend/sdl/ui_renderer.h"

#include <algorithm>
#include <cmath>

#include "backend/sdl/font_atlas.h"
#include "backend/sdl/gl_shaders.h"
#include "backend/sdl/gl_state.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace rr::gl {
namespace {
// These only tell Remap which atlas rectangle to use; they are not stored in the vertices.
constexpr float kModeColor = 0, kModeSprite = 1, kModeText = 2;
// Clamps first, so colours above 1 do not wrap round: 0.78 gives 199, and 1.5 gives 255.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
Color Mul(const Color& a, const Color& b) { return Color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

UiRenderer::~UiRenderer() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
}

bool UiRenderer::Init(std::string& error) {
    if (!program_.Build("ui", shaders::kUiVertex, shaders::kUiFragment, "", error)) return false;
    screen_ = program_.Loc("uScreen");
    program_.SetSampler("uTex", 0);
    font_ = FontAtlas::Shared(error);
    // The atlas copies the font's pixels, so the font has to be loaded first.
    if (!font_ || !atlas_.Init(*font_, error)) return false;

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    SetVertexLayout(sizeof(Vertex), {{0, 2, GL_FLOAT, offsetof(Vertex, x)},
                                     {1, 2, GL_FLOAT, offsetof(Vertex, u)},
                                     {2, 4, GL_UNSIGNED_BYTE, offsetof(Vertex, c)}});
    // The index buffer binding belongs to the vertex array, so it is made while vao_ is bound.
    // Draw relies on this: it binds vao_ and fills the index buffer without binding ibo_ again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBindVertexArray(0);
    return true;
}

// The result is multiplied into the graphic's own colour by Draw. A button on the same object
// decides alone; only without one are the parents searched for a slider.
Color UiRenderer::StateTint(const Graphic& g) {
    const GameObject* go = g.gameObject();
    if (const Button* b = go->GetComponent<Button>()) {
        if (!b->interactable) return Color{0.78f, 0.78f, 0.78f, 0.5f};
        if (b->pressed()) return Color{0.78f, 0.78f, 0.78f, 1};
        return Color{};
    }
    // A slider shows its state on its handle.
    const Transform* parent = go->transform()->parent();
    // The search ends at the nearest slider, whether or not this graphic is its handle, so an
    // outer slider has no say over an inner one's parts.
    for (const Transform* t = parent; t; t = t->parent()) {
        if (const Slider* s = t->gameObject()->GetComponent<Slider>()) {
            if (!s->interactable && s->handleRect.get() == g.rectTransform()) return Color{0.78f, 0.78f, 0.78f, 0.5f};
            break;
        }
    }
    return Color{};
}

// Call this before emitting the shapes that use the texture. A batch with texture 0 has not been
// claimed yet, and the first real texture takes it over instead of opening another. Only the last
// batch is compared: atlas, own texture, atlas makes three batches, because merging the first and
// third would change the stacking.
void UiRenderer::UseTexture(GLuint texture) {
    if (!batches_.empty()) {
        Batch& b = batches_.back();
        if (b.texture == texture || texture == 0) return;
        if (b.texture == 0) {
            b.texture = texture;
            return;
        }
    }
    // The count stays 0 here; Draw works it out once all indices are known.
    batches_.push_back(Batch{texture, indices_.size(), 0});
}

// Takes uvs that run from 0 to 1 over one image and fits them into that image's rectangle. With a
// rectangle of (0.25, 0.5, 0.5, 0.75), the uv (0, 0, 1, 0.5) becomes (0.25, 0.5, 0.5, 0.625).
// Plain colour gets the same white point at all four corners.
Vec4 UiRenderer::Remap(Vec4 uv, float mode) const {
    if (mode == kModeColor) {
        Vec2 w = atlas_.white();
        return Vec4(w, w);
    }
    const Vec4 r = mode == kModeText ? atlas_.font() : spriteRect_;
    const Vec2 size(r.z - r.x, r.w - r.y);
    return Vec4(r.x + uv.x * size.x, r.y + uv.y * size.y, r.x + uv.z * size.x, r.y + uv.w * size.y);
}

// Empty or invisible quads are dropped here, so callers such as AddSliced may pass cells without
// width or height.
void UiRenderer::Quad(Vec2 a, Vec2 b, Vec4 uv, const Color& c, float mode) {
    if (b.x <= a.x || b.y <= a.y || c.a <= 0) return;
    uv = Remap(uv, mode);
    uint32_t base = static_cast<uint32_t>(vertices_.size());
    uint8_t col[4] = {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
    const Vertex v[4] = {{a.x, a.y, uv.x, uv.y, {col[0], col[1], col[2], col[3]}},
                         {b.x, a.y, uv.z, uv.y, {col[0], col[1], col[2], col[3]}},
                         {b.x, b.y, uv.z, uv.w, {col[0], col[1], col[2], col[3]}},
                         {a.x, b.y, uv.x, uv.w, {col[0], col[1], col[2], col[3]}}};
    vertices_.insert(vertices_.end(), v, v + 4);
    // Two triangles sharing the diagonal from a to b; base shifts them past the vertices already
    // in the list.
    const uint32_t idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    indices_.insert(indices_.end(), idx, idx + 6);
}

// Joins the centre to each pair of neighbouring rim points, so 5 points give 4 triangles. The last
// point is not joined to the first, which leaves a partial sweep open.
void UiRenderer::Fan(Vec2 center, const std::vector<Vec2>& rim, const Rect& r, Vec4 uv, const Color& c, float mode) {
    if (rim.size() < 2 || c.a <= 0) return;
    uv = Remap(uv, mode);
    uint8_t col[4] = {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
    auto vert = [&](Vec2 p) {
        // The uv follows from where the point lies in r, so the picture stays put while the fan's
        // shape changes. The lower bound avoids dividing by zero in a flat rect.
        Vec2 t = (p - r.min) / glm::max(r.size(), Vec2(1e-6f));
        return Vertex{
            p.x, p.y, uv.x + (uv.z - uv.x) * t.x, uv.y + (uv.w - uv.y) * t.y, {col[0], col[1], col[2], col[3]}};
    };
    uint32_t base = static_cast<uint32_t>(vertices_.size());
    vertices_.push_back(vert(center));
    for (Vec2 p : rim) vertices_.push_back(vert(p));
    for (uint32_t i = 0; i + 1 < rim.size(); ++i) {
        indices_.push_back(base);
        indices_.push_back(base + 1 + i);
        indices_.push_back(base + 2 + i);
    }
}

// Texture and spriteRect_ are settled before any shape is emitted, because the batch starts at the
// current index count and Remap reads spriteRect_ with each shape.
void UiRenderer::AddImage(const Image& img, const Rect& rect, const Color& c, TextureCache& textures) {
    Rect r = rect;
    Vec4 uv(0, 0, 1, 1);
    float mode = kModeColor;
    const Sprite* sprite = img.sprite.get();
    if (sprite) {
        mode = kModeSprite;
        // From the atlas, or from its own texture when it has no place there.
        if (atlas_.Place(sprite->texture, spriteRect_)) {
            UseTexture(atlas_.id());
        } else {
            UseTexture(textures.Get(sprite->texture));
            // The sprite's own texture is used whole; without this reset the previous sprite's
            // atlas rectangle would still apply.
            spriteRect_ = Vec4(0, 0, 1, 1);
        }
        uv = sprite->uvRect();
        if (img.preserveAspect && img.imageType != Image::ImageType::Sliced && sprite->pixelSize.x > 0 &&
            sprite->pixelSize.y > 0) {
            float aspect = sprite->pixelSize.x / sprite->pixelSize.y;
            Vec2 size = r.size();
            // Keeps the whole sprite inside the rect: at aspect 2, a 200 × 50 rect gives 100 × 50,
            // and a 50 × 100 rect gives 50 × 25, both centred.
            Vec2 fit = size.x / size.y > aspect ? Vec2(size.y * aspect, size.y) : Vec2(size.x, size.x / aspect);
            Vec2 mid = r.center();
            r = Rect{mid - fit * 0.5f, mid + fit * 0.5f};
        }
    } else {
        UseTexture(atlas_.id());
    }
    switch (img.imageType) {
        case Image::ImageType::Sliced:
            // A sprite without slices, or no sprite at all, falls through to the single quad
            // below.
            if (sprite && sprite->sliced()) {
                AddSliced(img, r, uv, c, mode);
                return;
            }
            break;
        case Image::ImageType::Filled:
            AddFilled(img, r, uv, c, mode);
            return;
        case Image::ImageType::Simple:
            break;
    }
    Quad(r.min, r.max, uv, c, mode);
}

// Cuts rect and sprite at the four border lines and emits up to nine quads: corners keep their
// size, edges stretch one way and the middle both ways.
void UiRenderer::AddSliced(const Image& img, const Rect& r, Vec4 uv, const Color& c, float mode) {
    const Sprite& s = *img.sprite;
    // Borders keep their size in canvas pixels (100 sprite texels per canvas unit by default).
    float k = RectTransform::ScaleOf(img.gameObject()) * 100.0f / std::max(1e-3f, s.pixelsPerUnit);
    Vec4 b = s.border * k;  // left, bottom, right, top in screen pixels
    Vec2 size = r.size();
    // Borders wider than the element shrink together.
    float fx = b.x + b.z > size.x ? size.x / (b.x + b.z) : 1.0f;
    float fy = b.y + b.w > size.y ? size.y / (b.y + b.w) : 1.0f;
    // With borders of 30 and 30 in a width of 40 the factor is 2/3, so each becomes 20 and the
    // middle column closes up. The uv borders are not reduced, so the corners show their full art,
    // squeezed.
    b.x *= fx, b.z *= fx, b.y *= fy, b.w *= fy;
    Vec4 ub = s.uvBorder();
    const float xs[4] = {r.min.x, r.min.x + b.x, r.max.x - b.z, r.max.x};
    const float ys[4] = {r.min.y, r.min.y + b.y, r.max.y - b.w, r.max.y};
    const float us[4] = {uv.x, uv.x + ub.x, uv.z - ub.z, uv.z};
    const float vs[4] = {uv.y, uv.y + ub.y, uv.w - ub.w, uv.w};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            Quad(Vec2(xs[x], ys[y]), Vec2(xs[x + 1], ys[y + 1]), Vec4(us[x], vs[y], us[x + 1], vs[y + 1]), c, mode);
}

// Shows part of the image by cutting positions and uvs at the same fraction, so the picture is
// uncovered rather than squashed.
void UiRenderer::AddFilled(const Image& img, const Rect& r, Vec4 uv, const Color& c, float mode) {
    const float amount = img.fillAmount();
    if (amount <= 0) return;
    if (amount >= 1) {
        Quad(r.min, r.max, uv, c, mode);
        return;
    }
    const bool far = img.fillOrigin == 1;  // right or top
    if (img.fillMethod == Image::FillMethod::Horizontal) {
        // For a rect from 100 to 300 and an amount of 0.25, the cut is at 150 when filling from
        // the left and at 250 from the right.
        float cut = r.min.x + r.width() * (far ? 1 - amount : amount);
        float ucut = uv.x + (uv.z - uv.x) * (far ? 1 - amount : amount);
        if (far)
            Quad(Vec2(cut, r.min.y), r.max, Vec4(ucut, uv.y, uv.z, uv.w), c, mode);
        else
            Quad(r.min, Vec2(cut, r.max.y), Vec4(uv.x, uv.y, ucut, uv.w), c, mode);
        return;
    }
    if (img.fillMethod == Image::FillMethod::Vertical) {
        float cut = r.min.y + r.height() * (far ? 1 - amount : amount);
        float vcut = uv.y + (uv.w - uv.y) * (far ? 1 - amount : amount);
        if (far)
            Quad(Vec2(r.min.x, cut), r.max, Vec4(uv.x, vcut, uv.z, uv.w), c, mode);
        else
            Quad(r.min, Vec2(r.max.x, cut), Vec4(uv.x, uv.y, uv.z, vcut), c, mode);
        return;
    }
    // Radial: a sweep from the origin edge's middle (bottom, right, top, left), worked out on the
    // unit square so an eighth of the fill always reaches a corner, then stretched to the rect.
    const float startDeg[4] = {-90, 0, 90, 180};
    float start = startDeg[std::clamp(img.fillOrigin, 0, 3)];
    // Angles grow counter-clockwise with y pointing up, so a clockwise fill sweeps through
    // negative degrees.
    float sweep = 360 * amount * (img.fillClockwise ? -1.0f : 1.0f);
    std::vector<float> angles = {start};
    // The fan needs a rim point at each corner it passes, or its edge would cut straight across.
    // From -90 with half a clockwise fill the sweep ends at -270 and passes the corners at -135
    // and -225. The strict comparison keeps a corner that coincides with either end from being
    // added twice.
    for (int k = -8; k <= 8; ++k) {
        float corner = 45.0f + 90.0f * static_cast<float>(k);
        float rel = (corner - start) * (sweep < 0 ? -1.0f : 1.0f);
        if (rel > 0 && rel < std::abs(sweep)) angles.push_back(corner);
    }
    angles.push_back(start + sweep);
    // Corners were found in rising order, which is wrong for a clockwise sweep; the first and last
    // entries are the ends and stay where they are.
    std::sort(angles.begin() + 1, angles.end() - 1, [&](float a, float b) { return sweep < 0 ? a > b : a < b; });
    Vec2 center = r.center(), half = r.size() * 0.5f;
    rim_.clear();
    for (float a : angles) {
        float rad = glm::radians(a);
        Vec2 d(std::cos(rad), std::sin(rad));
        // Stretches the unit direction until it touches the square's edge: at 45 degrees both
        // parts are 0.707, t is 1.414 and the point lands on (1, 1).
        float t = 1.0f / std::max(std::abs(d.x), std::abs(d.y));
        rim_.push_back(center + d * t * half);
    }
    // Wind the fan counter-clockwise for consistency (culling is off, so either works).
    Fan(center, rim_, r, uv, c, mode);
}

// Breaks the text into lines, places the block by its alignment, then emits one quad for each
// glyph that has a width. Layout is done in screen pixels, with k turning the font's baked units
// into them.
void UiRenderer::AddText(const Text& t, const Rect& r, const Color& c) {
    if (t.text.empty() || t.fontSize <= 0 || c.a <= 0) return;
    UseTexture(atlas_.id());
    const bool bold = t.bold;
    float scale = RectTransform::ScaleOf(t.gameObject()) * std::abs(t.transform()->lossyScale().y);
    float px = static_cast<float>(t.fontSize) * scale;
    if (px < 1) return;
    float k = px / font_->bakedSize();
    const float width = r.width();

    // Lines: the text's own breaks, then words wrapped to the rect's width.
    struct Line {
        std::vector<uint32_t> cps;
        float width = 0;
    };
    std::vector<Line> lines(1);
    // A prev of 0 marks the start of a line, where there is nothing to kern against.
    auto advance = [&](uint32_t prev, uint32_t cp) {
        float a = font_->Find(cp, bold).advance * k;
        if (prev) a += font_->Kerning(prev, cp, bold) * k;
        return a;
    };
    auto measure = [&](const std::vector<uint32_t>& cps) {
        float w = 0;
        uint32_t prev = 0;
        for (uint32_t cp : cps) w += advance(prev, cp), prev = cp;
        return w;
    };
    std::vector<uint32_t> word;
    // Adds the waiting word to the last line, or starts a new line when the two together are too
    // wide. At a width of 100, a joined width of 110 wraps, while 100.4 is within the half-pixel
    // allowance. A word too wide by itself stays whole on its line, and a rect without width turns
    // wrapping off.
    auto flushWord = [&]() {
        if (word.empty()) return;
        Line& line = lines.back();
        std::vector<uint32_t> joined = line.cps;
        joined.insert(joined.end(), word.begin(), word.end());
        float w = measure(joined);
        if (w > width + 0.5f && !line.cps.empty() && width > 0) {
            while (!line.cps.empty() && line.cps.back() == ' ') line.cps.pop_back();
            // Measured again without the trailing spaces, which would otherwise push centred and
            // right-aligned lines to the left.
            line.width = measure(line.cps);
            Line next;
            next.cps = word;
            next.width = measure(word);
            // This can move the lines in memory and leave the reference line dangling, so the old
            // line is finished before it.
            lines.push_back(next);
        } else {
            line.cps = std::move(joined);
            line.width = w;
        }
        word.clear();
    };
    for (size_t i = 0; i < t.text.size();) {
        // NextCodepoint moves i forward, which is why the loop has no step of its own.
        uint32_t cp = NextCodepoint(t.text, i);
        if (cp == '\r') continue;
        if (cp == '\n') {
            flushWord();
            lines.push_back(Line{});
            continue;
        }
        word.push_back(cp);
        // The space stays at the end of its word, so words join without one being added.
        if (cp == ' ') flushWord();
    }
    flushWord();
    for (Line& l : lines) l.width = measure(l.cps);

    const float ascent = font_->ascent(bold) * k, descent = font_->descent(bold) * k;
    const float lineH = font_->lineHeight(bold) * k;
    // Counts full line steps only between baselines: three lines with step 20, ascent 15 and
    // descent 5 make 60.
    const float blockH = lineH * static_cast<float>(lines.size() - 1) + ascent + descent;
    const int a = static_cast<int>(t.alignment);
    // Relies on the alignment values running row by row, three to a row: 5 gives row 1, column 2,
    // the middle right.
    const int row = a / 3, col = a % 3;  // row 0 upper, 1 middle, 2 lower; col 0 left, 1 centre, 2 right
    // With y pointing up, a block 60 high centred on 100 has its top at 130; an ascent of 15 puts
    // the first baseline at 115.
    float top = row == 0 ? r.max.y : row == 1 ? r.center().y + blockH * 0.5f : r.min.y + blockH;
    float baseline = top - ascent;
    for (const Line& line : lines) {
        float x = col == 0 ? r.min.x : col == 1 ? r.center().x - line.width * 0.5f : r.max.x - line.width;
        // Only the start of the line is rounded to a whole pixel; the advances after it keep their
        // fractions, so rounding errors do not add up along the line.
        x = std::round(x);
        float y = std::round(baseline);
        uint32_t prev = 0;
        for (uint32_t cp : line.cps) {
            if (prev) x += font_->Kerning(prev, cp, bold) * k;
            const Glyph& g = font_->Find(cp, bold);
            // Glyph heights count downwards from the baseline, so y1 gives the lower edge and v1
            // is paired with it. A glyph without width, such as a space, only advances x.
            if (g.x1 > g.x0)
                Quad(Vec2(x + g.x0 * k, y - g.y1 * k), Vec2(x + g.x1 * k, y - g.y0 * k), Vec4(g.u0, g.v1, g.u1, g.v0),
                     c, kModeText);
            x += g.advance * k;
            prev = cp;
        }
        baseline -= lineH;
    }
}

void UiRenderer::Draw(int width, int height, TextureCache& textures, RenderStats& stats) {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    // An unclaimed batch for the first texture to take, so that the list is never empty when the
    // counts are worked out.
    batches_.push_back(Batch{0, 0, 0});
    for (Graphic* g : UiSystem::DrawOrder()) {
        Color c = Mul(g->color, StateTint(*g));
        if (c.a <= 0) continue;
        Rect r = g->screenRect();
        if (r.max.x < 0 || r.max.y < 0 || r.min.x > static_cast<float>(width) || r.min.y > static_cast<float>(height))
            continue;
        if (auto* img = dynamic_cast<Image*>(g))
            AddImage(*img, r, c, textures);
        else if (auto* txt = dynamic_cast<Text*>(g))
            AddText(*txt, r, c);
    }
    // Each batch ends where the next one starts: starts of 0, 12 and 18 with 30 indices give
    // counts of 12, 6 and 12.
    for (size_t i = 0; i < batches_.size(); ++i)
        batches_[i].indexCount =
            (i + 1 < batches_.size() ? batches_[i + 1].firstIndex : indices_.size()) - batches_[i].firstIndex;
    if (indices_.empty()) return;

    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // New storage each frame, so the driver need not wait for draws that still read the old
    // contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(uint32_t)), indices_.data(),
                 GL_STREAM_DRAW);
    program_.Use();
    glUniform2f(screen_, static_cast<float>(width), static_cast<float>(height));
    BeginPass({.depthTest = false, .depthWrite = false, .blend = Blend::Over, .cull = false});
    glActiveTexture(GL_TEXTURE0);
    for (const Batch& b : batches_) {
        // A texture may have been chosen for shapes that were then all dropped.
        if (b.indexCount == 0) continue;
        glBindTexture(GL_TEXTURE_2D, b.texture ? b.texture : atlas_.id());
        // The offset into the index buffer is in bytes, hence the multiplication.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(b.firstIndex * sizeof(uint32_t)));
        ++stats.uiDrawCalls;
    }
    // Counted as six indices to a quad, so a radial fill of four triangles adds two.
    stats.uiQuads += static_cast<int>(indices_.size() / 6);
    glBindVertexArray(0);
    EndPass();
}
}  // namespace rr::gl
