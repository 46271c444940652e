#pragma once
// The UI pass: every live graphic of the live canvases, bottom first, as textured quads in screen
// pixels. Plain rectangles, sprites (whole, nine-sliced, filled horizontally, vertically or
// radially) and letters all go into one vertex buffer and read one texture, the UI atlas: a HUD
// is one draw, and each of its pixels one texture read. Only a sprite texture with no place in
// the atlas is drawn from its own texture, in a draw of its own. Buttons show their pressed and
// disabled looks by tinting their own image.
#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "backend/sdl/gl_program.h"
#include "backend/sdl/gpu_cache.h"
#include "backend/sdl/render_frame.h"
#include "backend/sdl/ui_atlas.h"
#include "engine/ui/rect_transform.h"

class Image;
class Text;
class Graphic;

namespace rr::gl {
class FontAtlas;

/// Draws the canvases.
class UiRenderer {
public:
    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// Builds the UI shader, buffers and the font atlas texture; false with a message.
    bool Init(std::string& error);
    /// Draws every canvas over what the bound framebuffer holds (width × height pixels).
    void Draw(int width, int height, TextureCache& textures, RenderStats& stats);

    /// How much a button's state darkens its image: pressed, then disabled (colour and alpha).
    static Color StateTint(const Graphic& g);

private:
    struct Vertex {
        float x, y, u, v;
        uint8_t c[4];
    };
    struct Batch {
        GLuint texture;
        size_t firstIndex, indexCount;
    };

    void UseTexture(GLuint texture);
    // Moves a quad's uvs into the atlas: the white block for plain colour, the font's rectangle
    // for letters, the current sprite's for sprites.
    Vec4 Remap(Vec4 uv, float mode) const;
    void Quad(Vec2 min, Vec2 max, Vec4 uv, const Color& c, float mode);
    void Fan(Vec2 center, const std::vector<Vec2>& rim, const Rect& r, Vec4 uv, const Color& c, float mode);
    void AddImage(const Image& img, const Rect& r, const Color& c, TextureCache& textures);
    void AddSliced(const Image& img, const Rect& r, Vec4 uv, const Color& c, float mode);
    void AddFilled(const Image& img, const Rect& r, Vec4 uv, const Color& c, float mode);
    void AddText(const Text& t, const Rect& r, const Color& c);

    Program program_;
    GLint screen_ = -1;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    const FontAtlas* font_ = nullptr;
    UiAtlas atlas_;
    Vec4 spriteRect_{0, 0, 1, 1};  // the current sprite's uvs in the texture drawn from
    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Batch> batches_;
    std::vector<Vec2> rim_;
};
}  // namespace rr::gl
