#pragma once
#include <epoxy/gl.h>

// A colour texture with an optional depth buffer to draw into.
struct GlTarget {
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0;

  // Makes or remakes the target at this size; nothing happens when it already fits.
  void ensure(int w, int h, bool withDepth);
  void release();
  void bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, width, height);
  }
};
