/*
 * Builds a GL program from one source shared by desktop GL and GLES. Each stage gets the version
 * prefix and is compiled in turn, and they are linked only when both pass. The first failure ends
 * the build with its log and no program. The finished object owns the program, so the context must
 * still be current when it is destroyed.
 */
#include "engine/render/Shader.h"

#include "engine/render/GL.h"

namespace engine {
namespace {

bool CompileStage(GLuint shader, const std::string& text, std::string* log) {
    const char* src = text.c_str();
    glShaderSource(shader, 1, &src, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return true;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The length counts the closing null and is 0 when there is no log, so the buffer has at least
    // one character.
    std::string info(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, info.data());
    if (log) *log = info;
    return false;
}

} // namespace

std::string ShaderPrefix(bool gles) {
    // GLSL takes #version only ahead of all other code, so a source must not bring its own. ES
    // fragment shaders also have no default float precision.
    return gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision mediump sampler2D;\n"
                : "#version 330 core\n";
}

std::unique_ptr<ShaderProgram> ShaderProgram::Compile(const ShaderSource& source, bool gles, std::string* error) {
    const std::string prefix = ShaderPrefix(gles);
    GLuint vs = glCreateShader(GL_VERTEX_SHADER);
    GLuint fs = glCreateShader(GL_FRAGMENT_SHADER);
    std::string log;
    bool ok = true;
    if (!CompileStage(vs, prefix + source.vertex, &log)) {
        if (error) *error = source.name + " vertex shader: " + log;
        ok = false;
    } else if (!CompileStage(fs, prefix + source.fragment, &log)) {
        if (error) *error = source.name + " fragment shader: " + log;
        ok = false;
    }
    GLuint program = 0;
    if (ok) {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) {
            GLint length = 0;
            glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
            std::string info(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
            glGetProgramInfoLog(program, length, nullptr, info.data());
            if (error) *error = source.name + " link: " + info;
            glDeleteProgram(program);
            program = 0;
            ok = false;
        }
    }
    // While attached to a linked program the shaders are only marked here, and GL frees them with
    // it.
    glDeleteShader(vs);
    glDeleteShader(fs);
    if (!ok) return nullptr;
    std::unique_ptr<ShaderProgram> result(new ShaderProgram());
    result->id_ = program;
    return result;
}

ShaderProgram::~ShaderProgram() {
    if (id_) glDeleteProgram(id_);
}

// Gives -1 for a name that is not an active uniform, and GL ignores values set at -1.
int ShaderProgram::Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

void ShaderProgram::Use() const { glUseProgram(id_); }

} // namespace engine
