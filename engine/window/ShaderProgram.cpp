/*
 * Turns two GLSL sources into one linked GL program, whose id stays 0 unless both compiles and the
 * link succeed. Uniform and the destructor test for that 0, so a failed program can still be
 * queried and destroyed. A GL context must be current throughout.
 */
#include "engine/window/ShaderProgram.h"

#include "engine/log/Log.h"
#include "engine/window/Gl.h"

#include <string>

namespace engine {

namespace {
GLuint Compile(std::string_view name, GLenum stage, const char* source) {
  GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    char message[1024] = {};
    glGetShaderInfoLog(shader, sizeof message, nullptr, message);
    Log::Error("Shader {}: {} stage does not compile: {}", name, stage == GL_VERTEX_SHADER ? "vertex" : "fragment",
               message);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}
}  // namespace

ShaderProgram::ShaderProgram(std::string_view name, const char* vertexSource, const char* fragmentSource) {
  // Both stages are compiled before either result is tested, so one run logs the errors of both.
  const GLuint vertex = Compile(name, GL_VERTEX_SHADER, vertexSource);
  const GLuint fragment = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
  if (vertex && fragment) {
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    glLinkProgram(program_);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
      char message[1024] = {};
      glGetProgramInfoLog(program_, sizeof message, nullptr, message);
      Log::Error("Shader {}: does not link: {}", name, message);
      glDeleteProgram(program_);
      program_ = 0;
    }
  }
  // A shader still attached to a linked program is only marked here, and GL frees it along with
  // the program.
  if (vertex) glDeleteShader(vertex);
  if (fragment) glDeleteShader(fragment);
}

ShaderProgram::~ShaderProgram() {
  if (program_) glDeleteProgram(program_);
}

// GL also answers -1 for a name that is not an active uniform, and glUniform calls silently ignore
// location -1.
int ShaderProgram::Uniform(const char* name) const { return program_ ? glGetUniformLocation(program_, name) : -1; }

}  // namespace engine
