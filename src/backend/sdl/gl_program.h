#pragma once
// Shader programs. Shaders are written once in GLSL 330 core, kept within what GLSL ES 300 has,
// and given their version line (and ES precision defaults) when they are compiled.
#include <epoxy/gl.h>

#include <string>

namespace rr::gl {
/// Compile shaders for OpenGL ES 3.0 (true) or desktop OpenGL 3.3 core (false, the default).
void SetShaderDialectEs(bool es);
/// True when shaders are compiled for OpenGL ES.
bool ShaderDialectEs();
/// A shader's full text: the dialect's version line, precision defaults, `defines`, then `body`.
std::string ShaderText(const std::string& body, const std::string& defines);

/// A linked vertex + fragment program.
class Program {
public:
    Program() = default;
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    /// Compiles and links; false with the compiler's log in `error`.
    bool Build(const std::string& name, const std::string& vertexBody, const std::string& fragmentBody,
               const std::string& defines, std::string& error);
    /// Makes it the current program.
    void Use() const { glUseProgram(id_); }
    /// A uniform's location (-1 when the linker dropped it).
    GLint Loc(const char* uniform) const { return glGetUniformLocation(id_, uniform); }
    /// Binds a sampler uniform to a texture unit (the program is made current).
    void SetSampler(const char* uniform, int unit) const;
    /// The GL name (0 before Build).
    GLuint id() const { return id_; }

private:
    GLuint id_ = 0;
};
}  // namespace rr::gl
