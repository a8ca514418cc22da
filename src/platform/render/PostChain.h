#pragma once
#include "platform/render/Gl.h"

#include <vector>

#include "core/math/Vec2.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GlTargets.h"

class ScreenEffect;

// Runs a camera's screen effects over its picture, in the fixed order of ScreenEffect,
// ping-ponging between two targets of the picture's size.
class PostChain {
 public:
  PostChain();
  ~PostChain() { release(); }
  void release();

  struct Sun {
    bool visible = false;
    Vec2 uv;  // the sun's place on the picture, 0..1
  };
  // Returns the texture holding the finished picture (the source when no effect runs).
  // Puts `effects` in their running order.
  GLuint run(GLuint source, int width, int height, std::vector<ScreenEffect*>& effects, const Sun& sun);
  // Full-picture draws of the last run.
  int passes() const { return passes_; }
  std::int64_t bytes() const { return ping_[0].bytes() + ping_[1].bytes() + scratch_[0].bytes() + scratch_[1].bytes(); }
  // Draws a texture over the whole bound target.
  void copy(GLuint texture);

 private:
  bool apply(ScreenEffect& effect, GLuint current, GlTarget& next, int width, int height, const Sun& sun);
  void pass(GlProgram& p, GLuint src, GlTarget& dst, int width, int height);
  void blurInto(GLuint src, GlTarget& dst, float size, int iterations, int width, int height);
  GlTarget& other(GLuint current);

  GlProgram copy_, blur_, grey_, curves_, bright_, add_, shafts_, contrast_;
  GlTarget ping_[2], scratch_[2];
  GLuint vao_ = 0;
  int passes_ = 0;
};
