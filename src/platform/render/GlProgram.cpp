/*
 * Compiles a vertex and a fragment shader behind the platform's preamble, links them and caches
 * uniform locations by name. build must succeed before use and uniform, and release drops the
 * cache with the program, since locations belong to one linked program.
 */
#include "platform/render/GlProgram.h"

#include <stdexcept>

namespace {

#ifdef __EMSCRIPTEN__
// WebGL 2: ES 3.0 wants every sampler kind's precision said.
const char* kPrelude =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
    "precision highp sampler2DShadow;\n";
#else
const char* kPrelude = "#version 330 core\nprecision highp float;\n";
#endif

GLuint compile(const char* name, GLenum kind, const std::string& body) {
  GLuint s = glCreateShader(kind);
  std::string text = std::string(kPrelude) + body;
  const char* src = text.c_str();
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    glDeleteShader(s);
    throw std::runtime_error(std::string("shader ") + name + (kind == GL_VERTEX_SHADER ? " (vertex): " : " (fragment): ") + log);
  }
  return s;
}

}  // namespace

GlProgram::~GlProgram() { release(); }

void GlProgram::release() {
  if (id_) glDeleteProgram(id_);
  id_ = 0;
  uniforms_.clear();
}

void GlProgram::build(const char* name, const std::string& vertex, const std::string& fragment) {
  GLuint vs = compile(name, GL_VERTEX_SHADER, vertex);
  GLuint fs = compile(name, GL_FRAGMENT_SHADER, fragment);
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // This just flags them: GL keeps attached shaders until the program is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(id_, sizeof log, nullptr, log);
    // Comes after the log is read, since it deletes the program and leaves the object as if never
    // built.
    release();
    throw std::runtime_error(std::string("shader ") + name + " (link): " + log);
  }
}

GLint GlProgram::uniform(const char* name) {
  auto it = uniforms_.find(std::string_view(name));
  if (it != uniforms_.end()) return it->second;
  // A name the program does not use gives -1, which is cached like the rest and which glUniform
  // calls ignore.
  GLint loc = glGetUniformLocation(id_, name);
  uniforms_.emplace(name, loc);
  return loc;
}
