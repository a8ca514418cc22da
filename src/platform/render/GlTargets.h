#pragma once
#include "platform/render/Gl.h"

#include <cstdint>

// A colour texture with an optional depth buffer to draw into; or, multisampled, a colour
// buffer that is resolved into a plain target before anything reads it.
struct GlTarget {
  GLuint fbo = 0, color = 0, depth = 0;
  GLuint colorSamples = 0;  // the multisampled colour buffer (then `color` is 0)
  int width = 0, height = 0, samples = 0;

  // Makes or remakes the target at this size; nothing happens when it already fits.
  void ensure(int w, int h, bool withDepth, int sampleCount = 0);
  // Averages a multisampled target's samples into `into` (same size, single-sampled).
  void resolveInto(const GlTarget& into) const;
  void release();
  // Held on the card: colour (each sample) and depth.
  std::int64_t bytes() const {
    const std::int64_t pixels = static_cast<std::int64_t>(width) * height * (samples > 0 ? samples : 1);
    return pixels * 4 * ((fbo ? 1 : 0) + (depth ? 1 : 0));
  }
  void bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, width, height);
  }
};
