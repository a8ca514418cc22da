#pragma once
#include "platform/render/Gl.h"

#include <string>
#include <string_view>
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
  // Looked up by the name as given, without making a string of it each call.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
  };
  GLuint id_ = 0;
  std::unordered_map<std::string, GLint, NameHash, std::equal_to<>> uniforms_;
};
