/*
 * Wraps the GL calls shared by the passes: a pass lays out its vertices once, brackets its draws
 * with BeginPass and EndPass, and may call SetBlend in between.
 */
#include "backend/sdl/gl_state.h"

namespace rr::gl {
namespace {
void Toggle(GLenum cap, bool on) {
    if (on)
        glEnable(cap);
    else
        glDisable(cap);
}
}  // namespace

void SetVertexLayout(GLsizei stride, std::initializer_list<VertexAttrib> attribs) {
    for (const VertexAttrib& a : attribs) {
        glEnableVertexAttribArray(a.index);
        glVertexAttribPointer(a.index, a.size, a.type, a.type == GL_FLOAT ? GL_FALSE : GL_TRUE, stride,
                              reinterpret_cast<void*>(a.offset));
    }
}

void SetBlend(Blend blend) {
    Toggle(GL_BLEND, blend != Blend::Off);
    switch (blend) {
        case Blend::Off:
            break;
        case Blend::Alpha:
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case Blend::Additive:
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            break;
        case Blend::Over:
            // Alpha adds up as coverage: 0.5 over 0.5 gives 0.75, where the Alpha mode would leave
            // 0.5.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
    }
}

void BeginPass(const PassState& state) {
    Toggle(GL_DEPTH_TEST, state.depthTest);
    glDepthFunc(state.depthFunc);
    glDepthMask(state.depthWrite ? GL_TRUE : GL_FALSE);
    SetBlend(state.blend);
    Toggle(GL_CULL_FACE, state.cull);
}

void EndPass() {
    // glClear obeys the depth mask too, so leaving it off would stop the next depth clear from
    // working.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}
}  // namespace rr::gl
