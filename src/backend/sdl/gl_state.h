#pragma once
// What every pass sets up by the same steps: the layout of its vertices in a buffer, and the
// depth, blending and culling it draws with.
#include <epoxy/gl.h>

#include <cstddef>
#include <initializer_list>

namespace rr::gl {
/// One attribute of an interleaved vertex: float attributes are read as they are, byte attributes
/// (colours) as 0..1.
struct VertexAttrib {
    GLuint index;   ///< the shader's attribute location
    GLint size;     ///< components, 1 to 4
    GLenum type;    ///< GL_FLOAT or GL_UNSIGNED_BYTE
    size_t offset;  ///< bytes from the start of a vertex
};

/// Enables the attributes of the bound vertex array and points them into the bound array buffer,
/// one vertex every `stride` bytes.
void SetVertexLayout(GLsizei stride, std::initializer_list<VertexAttrib> attribs);

/// How a pass mixes what it draws into the picture.
enum class Blend {
    Off,       ///< replaces the picture
    Alpha,     ///< over the picture by its alpha, alpha included
    Additive,  ///< adds its colour, weighted by its alpha
    Over,      ///< colour by its alpha; the picture's alpha gathers coverage (the UI's layers)
};

/// Switches blending to a mode (a pass whose materials differ sets it per draw).
void SetBlend(Blend blend);

/// The depth, blending and culling a pass draws with.
struct PassState {
    bool depthTest = true;       ///< test against the depth buffer
    GLenum depthFunc = GL_LESS;  ///< the test, when depthTest is on
    bool depthWrite = true;      ///< write depth
    Blend blend = Blend::Off;    ///< how colour is mixed in
    bool cull = true;            ///< leave out back faces
};

/// Sets all of a pass's state.
void BeginPass(const PassState& state);

/// Back to what passes leave behind them: depth writes on, the GL_LESS test, no blending and back
/// faces culled; whether depth is tested stays as the pass had it.
void EndPass();
}  // namespace rr::gl
