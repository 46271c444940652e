/*
 * Compiles and links shader pairs from one source text for desktop GL or GL ES. Build passes both
 * bodies through ShaderText, which puts the header of the current dialect in front. The dialect is
 * a single setting for the whole process, so it has to be chosen before programs are built; those
 * already built keep theirs.
 */
#include "backend/sdl/gl_program.h"

#include <vector>

namespace rr::gl {
namespace {
bool g_es = false;

GLuint Compile(GLenum stage, const std::string& text, const std::string& name, std::string& error) {
    GLuint s = glCreateShader(stage);
    const char* src = text.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The buffer has at least one zero byte, so an empty log still reads as a valid string.
        std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1), '\0');
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = name + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") + " shader: " + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

void SetShaderDialectEs(bool es) { g_es = es; }

bool ShaderDialectEs() { return g_es; }

std::string ShaderText(const std::string& body, const std::string& defines) {
    std::string head = g_es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                              "precision highp sampler2DShadow;\n"
                            : "#version 330 core\n";
    // The version line has to come first in GLSL. Resetting the line count makes compiler messages
    // refer to lines of the body, however many defines precede it.
    return head + defines + "#line 1\n" + body;
}

Program::~Program() {
    if (id_) glDeleteProgram(id_);
}

bool Program::Build(const std::string& name, const std::string& vertexBody, const std::string& fragmentBody,
                    const std::string& defines, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, ShaderText(vertexBody, defines), name, error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, ShaderText(fragmentBody, defines), name, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // GL keeps attached shaders until the program goes, so they can be released here whether or
    // not linking worked.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1), '\0');
        glGetProgramInfoLog(p, len, nullptr, log.data());
        error = name + " program: " + log.data();
        glDeleteProgram(p);
        return false;
    }
    // The previous program is dropped only after the new one has linked, so a failed rebuild
    // leaves the old one usable.
    if (id_) glDeleteProgram(id_);
    id_ = p;
    return true;
}

void Program::SetSampler(const char* uniform, int unit) const {
    Use();
    GLint loc = Loc(uniform);
    // A uniform the linker dropped is skipped silently.
    if (loc >= 0) glUniform1i(loc, unit);
}
}  // namespace rr::gl
