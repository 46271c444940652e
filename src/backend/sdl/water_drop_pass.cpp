/*
 * Draws lens drops over the finished picture by copying the pixels around each drop into a texture
 * and drawing a square there that samples the copy. InstallWaterDropPass hooks Draw into the
 * renderer as its screen effect. Draw gathers the active sources, sets up the shared state and
 * hands each one to DrawEffect, which copies first and draws second, because a framebuffer cannot
 * dependably be read while it is drawn to. The copy is as large as the picture and uses the same
 * pixel coordinates.
 */
#include "backend/sdl/water_drop_pass.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "backend/sdl/gl_shaders.h"
#include "backend/sdl/gl_state.h"
#include "backend/sdl/render_frame.h"
#include "backend/sdl/renderer.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/lens_drops.h"

namespace rr::gl {
namespace {
// The shader pulls the picture in towards a drop's centre and shimmers it by a few per cent, so
// it reads no farther out than this many radii (plus a texel for filtering).
constexpr float kReach = 1.06f;

}  // namespace

WaterDropPass::~WaterDropPass() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (copy_) glDeleteTextures(1, &copy_);
}

bool WaterDropPass::Init(std::string& error) {
    if (!program_.Build("water drops", shaders::kWaterDropVertex, shaders::kWaterDropFragment, "", error)) return false;
    screen_ = program_.Loc("uScreen");
    clamp_ = program_.Loc("uClamp");
    tint_ = program_.Loc("uTint");
    time_ = program_.Loc("uTime");
    program_.SetSampler("uScene", 0);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    SetVertexLayout(sizeof(Vertex), {{0, 2, GL_FLOAT, offsetof(Vertex, x)},
                                     {1, 2, GL_FLOAT, offsetof(Vertex, lx)},
                                     {2, 3, GL_FLOAT, offsetof(Vertex, cx)},
                                     {3, 2, GL_FLOAT, offsetof(Vertex, opacity)}});
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

// Makes the copy texture on first use and gives it new storage only when the size or format
// changes. It reads the currently bound read framebuffer, so the picture must be bound before
// Draw.
bool WaterDropPass::EnsureCopy(int width, int height) {
    // The copy must hold no channel the picture lacks (OpenGL ES is strict about that): with no
    // alpha in the picture, the copy has none either.
    GLint alpha = 0;
    GLint bound = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &bound);
    // The default framebuffer, binding 0, names its colour buffer GL_BACK; any other names it as
    // an attachment.
    glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, bound ? GL_COLOR_ATTACHMENT0 : GL_BACK,
                                          GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alpha);
    const GLint format = alpha > 0 ? GL_RGBA8 : GL_RGB8;
    if (copy_ && width == copyWidth_ && height == copyHeight_ && format == copyFormat_) return true;
    if (!copy_) glGenTextures(1, &copy_);
    glBindTexture(GL_TEXTURE_2D, copy_);
    glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, alpha > 0 ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    copyWidth_ = width, copyHeight_ = height, copyFormat_ = format;
    return true;
}

void WaterDropPass::Draw(int width, int height) {
    dropsDrawn_ = 0;
    // One slot for each source, though only the first live ones count. A source that declines
    // leaves its slot to the next: if the second of three declines, the third fills slot 1 and
    // live ends at 2.
    views_.resize(LensDropSource::All().size());
    size_t live = 0;
    for (const LensDropSource* src : LensDropSource::All())
        if (src->DescribeLens(views_[live])) ++live;
    if (live == 0 || width <= 0 || height <= 0 || !EnsureCopy(width, height)) return;

    program_.Use();
    glUniform2f(screen_, static_cast<float>(width), static_cast<float>(height));
    glActiveTexture(GL_TEXTURE0);
    // The binding serves twice in DrawEffect: as the target of the copies and as the texture the
    // shader samples.
    glBindTexture(GL_TEXTURE_2D, copy_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    BeginPass({.depthTest = false, .blend = Blend::Alpha, .cull = false});
    glEnable(GL_SCISSOR_TEST);
    for (size_t i = 0; i < live; ++i) {
        const LensDropsView& fx = views_[i];
        PixelRect v = fx.camera ? ViewportPixels(fx.camera->rect, width, height) : PixelRect{0, 0, width, height};
        if (v.w > 0 && v.h > 0) DrawEffect(fx, v);
    }
    // Left on, the scissor would also cut later draws and clears to the last view.
    glDisable(GL_SCISSOR_TEST);
    EndPass();
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Draws one source's drops within its view. A later source copies the picture with the earlier
// one's drops already in it, while drops of the same source do not see one another.
void WaterDropPass::DrawEffect(const LensDropsView& fx, const PixelRect& view) {
    vertices_.clear();
    const int vx = view.x, vy = view.y, vw = view.w, vh = view.h;
    // First copy the picture under every drop (before any drop is drawn over it)...
    const float fw = static_cast<float>(vw), fh = static_cast<float>(vh);
    float phase = 0;
    for (const LensDrop& d : fx.drops) {
        // Advanced before the skips below, so a drop keeps its phase when others in the list fade
        // out or leave the view.
        phase += 2.39996f;  // the golden angle: neighbouring drops shimmer out of step
        const float opacity = d.opacity;
        // The radius is a fraction of the view's height on both axes, which keeps drops round in a
        // wide view.
        const float radius = d.radius * fh;
        if (opacity <= 0 || radius < 0.5f) continue;
        const float cx = static_cast<float>(vx) + d.position.x * fw, cy = static_cast<float>(vy) + d.position.y * fh;
        // A radius of 50 needs 54 pixels each way: 50 × 1.06 + 1.
        const float reach = radius * kReach + 1;
        // Clipped to the view, so the copy takes nothing from a neighbouring camera's part of the
        // picture or from outside the framebuffer.
        const int x0 = std::max(vx, static_cast<int>(std::floor(cx - reach)));
        const int y0 = std::max(vy, static_cast<int>(std::floor(cy - reach)));
        const int x1 = std::min(vx + vw, static_cast<int>(std::ceil(cx + reach)));
        const int y1 = std::min(vy + vh, static_cast<int>(std::ceil(cy + reach)));
        if (x1 <= x0 || y1 <= y0) continue;  // wholly off the view
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, x0, y0, x0, y0, x1 - x0, y1 - y0);
        auto corner = [&](float lx, float ly) {
            // lx and ly run from -1 to 1 across the drop; the centre, radius, opacity and phase
            // are the same in all six vertices.
            vertices_.push_back(Vertex{cx + lx * radius, cy + ly * radius, lx, ly, cx, cy, radius, opacity, phase});
        };
        corner(-1, -1), corner(1, -1), corner(1, 1);
        corner(-1, -1), corner(1, 1), corner(-1, 1);
        ++dropsDrawn_;
    }
    if (vertices_.empty()) return;
    // ...then draw them all over it.
    const Color& t = fx.tint;
    // The fourth component carries the distortion; the tint's own alpha is not sent.
    glUniform4f(tint_, t.r, t.g, t.b, fx.distortion);
    // The centres of the view's outermost pixels: for a view from 0 to 800 they are 0.5 and 799.5.
    // A linear read held within them blends in nothing from beyond the view.
    glUniform4f(clamp_, static_cast<float>(vx) + 0.5f, static_cast<float>(vy) + 0.5f,
                static_cast<float>(vx + vw) - 0.5f, static_cast<float>(vy + vh) - 0.5f);
    glUniform1f(time_, fx.time);
    // The squares are not clipped like the copies, so the scissor cuts off what hangs over the
    // view's edge.
    glScissor(vx, vy, vw, vh);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
}

std::shared_ptr<WaterDropPass> InstallWaterDropPass(Renderer& renderer, std::string& error) {
    auto pass = std::make_shared<WaterDropPass>();
    if (!pass->Init(error)) return nullptr;
    // The callback shares ownership, so the pass lives at least as long as the renderer keeps it,
    // even if the caller drops the returned pointer. When Init fails, the renderer's present
    // effect is left as it was.
    renderer.screenEffect = [pass](int width, int height) { pass->Draw(width, height); };
    return pass;
}
}  // namespace rr::gl
