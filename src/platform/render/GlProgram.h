#pragma once
#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

// A linked shader program with its uniform locations looked up once each. Sources are
// written in the common part of GLSL 3.30 and GLSL ES 3.00; the version line is added
// here.
class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Throws std::runtime_error with the compiler's log when the sources do not build.
  void build(const char* name, const std::string& vertex, const std::string& fragment);
  void release();
  void use() const { glUseProgram(id_); }
  GLint uniform(const char* name);
  GLuint id() const { return id_; }

 private:
  GLuint id_ = 0;
  std::unordered_map<std::string, GLint> uniforms_;
};
