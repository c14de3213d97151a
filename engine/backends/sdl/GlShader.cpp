/*
 * Builds a program by compiling both stages, then attaching and linking them, and checks the
 * status after each step. A failure is logged with the driver's text and comes back as id 0 or an
 * empty program, so callers test the result.
 */
#include "engine/backends/sdl/GlShader.h"

#include <algorithm>
#include <vector>

#include "engine/platform/Log.h"

namespace engine::sdl {

namespace {

std::string InfoLog(GLuint id, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(id, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(id, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed byte is kept, so the text is a terminated string even when the log
    // length is 0.
    std::vector<char> text(static_cast<std::size_t>(std::max(1, length)), '\0');
    if (program)
        glGetProgramInfoLog(id, length, nullptr, text.data());
    else
        glGetShaderInfoLog(id, length, nullptr, text.data());
    return text.data();
}

GLuint Compile(const char* name, GLenum stage, const char* source) {
    const GLuint id = glCreateShader(stage);
    glShaderSource(id, 1, &source, nullptr);
    glCompileShader(id);
    GLint ok = GL_FALSE;
    glGetShaderiv(id, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        Log::Error(std::string("shader ") + name + (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                   " does not compile: " + InfoLog(id, false));
        glDeleteShader(id);
        return 0;
    }
    return id;
}

}  // namespace

GlProgram GlShader::Link(const char* name, const char* vertexSource, const char* fragmentSource) {
    const GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    // Compiled even if the vertex stage failed, so one run logs the errors of both.
    const GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    if (vs == 0 || fs == 0) {
        // No program holds the stage that did compile, so it has to be deleted here.
        if (vs != 0) glDeleteShader(vs);
        if (fs != 0) glDeleteShader(fs);
        return {};
    }
    GlProgram program(glCreateProgram());
    glAttachShader(program.get(), vs);
    glAttachShader(program.get(), fs);
    glLinkProgram(program.get());
    // Attached shaders are only marked for deletion and go when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        Log::Error(std::string("shader ") + name + " does not link: " + InfoLog(program.get(), true));
        return {};
    }
    return program;
}

}  // namespace engine::sdl
