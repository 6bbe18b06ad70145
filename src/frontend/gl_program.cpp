/*
 * Turns a vertex and a fragment source into one linked OpenGL program, then writes uniform values
 * into it by name. Both stages go through one compile helper, and a failed compile or link throws
 * with the driver's log, so a constructed object holds a linked program. The setters share one
 * cache of uniform locations. glUniform calls write to the program in use, so use() must come
 * before set().
 */
#include "frontend/gl_program.h"

#include <stdexcept>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

namespace digsite {

namespace {

GLuint compile(const char* name, GLenum kind, const std::string& source) {
    const GLuint shader = glCreateShader(kind);
    // GLSL wants #version ahead of everything else, so the sources passed in must not carry their
    // own.
    const std::string text = "#version 330 core\n" + source;
    const char* p = text.c_str();
    glShaderSource(shader, 1, &p, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The extra zeroed byte keeps the log a terminated string even when the reported length is
        // 0.
        std::vector<char> log(static_cast<std::size_t>(length) + 1);
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        glDeleteShader(shader);
        throw std::runtime_error(std::string("shader ") + name +
                                 (kind == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                                 " does not compile: " + log.data());
    }
    return shader;
}

}  // namespace

GlProgram::GlProgram(const char* name, const std::string& vertexSource,
                     const std::string& fragmentSource) {
    const GLuint vs = compile(name, GL_VERTEX_SHADER, vertexSource);
    const GLuint fs = compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // While attached, the shaders are only marked for deletion; GL frees them together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<std::size_t>(length) + 1);
        glGetProgramInfoLog(program_, length, nullptr, log.data());
        glDeleteProgram(program_);
        throw std::runtime_error(std::string("shader ") + name + " does not link: " + log.data());
    }
}

GlProgram::~GlProgram() {
    glDeleteProgram(program_);
}

GLint GlProgram::location(const char* uniform) {
    auto it = locations_.find(uniform);
    if (it != locations_.end()) return it->second;
    const GLint at = glGetUniformLocation(program_, uniform);
    // A name the linked program does not use gives -1, which is cached as well; glUniform ignores
    // that location, so setting it does nothing.
    locations_.emplace(uniform, at);
    return at;
}

void GlProgram::set(const char* u, int v) {
    glUniform1i(location(u), v);
}
void GlProgram::set(const char* u, float v) {
    glUniform1f(location(u), v);
}
void GlProgram::set(const char* u, const glm::vec2& v) {
    glUniform2fv(location(u), 1, glm::value_ptr(v));
}
void GlProgram::set(const char* u, const glm::vec3& v) {
    glUniform3fv(location(u), 1, glm::value_ptr(v));
}
void GlProgram::set(const char* u, const glm::vec4& v) {
    glUniform4fv(location(u), 1, glm::value_ptr(v));
}
// glm stores matrices by column as GL expects, hence no transpose.
void GlProgram::set(const char* u, const glm::mat3& v) {
    glUniformMatrix3fv(location(u), 1, GL_FALSE, glm::value_ptr(v));
}
void GlProgram::set(const char* u, const glm::mat4& v) {
    glUniformMatrix4fv(location(u), 1, GL_FALSE, glm::value_ptr(v));
}

}  // namespace digsite
