/*
 * Creates, resolves and frees the framebuffers that drawing goes into. The attachment handles and
 * the stored size double as the record that decides whether a target is remade, so nothing else
 * may change them.
 */
#include "platform/render/GlTargets.h"

#include <stdexcept>

void GlTarget::ensure(int w, int h, bool withDepth, int sampleCount) {
  // An early return leaves the framebuffer binding alone while a rebuild changes it, so call
  // bind() before drawing.
  if (fbo && width == w && height == h && (depth != 0) == withDepth && samples == sampleCount) return;
  release();
  width = w;
  height = h;
  samples = sampleCount;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  // With samples the colour lives in a renderbuffer, which shaders cannot sample, and `color`
  // stays 0.
  if (samples > 0) {
    glGenRenderbuffers(1, &colorSamples);
    glBindRenderbuffer(GL_RENDERBUFFER, colorSamples);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorSamples);
  } else {
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
  }
  if (withDepth) {
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    if (samples > 0)
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    else
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) throw std::runtime_error("render target incomplete");
}

void GlTarget::resolveInto(const GlTarget& into) const {
  // Leaves framebuffer 0 bound, so the next target must be bound anew. GL demands equal rectangles
  // when the source is multisampled.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, into.fbo);
  glBlitFramebuffer(0, 0, width, height, 0, 0, into.width, into.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlTarget::release() {
  if (fbo) glDeleteFramebuffers(1, &fbo);
  if (color) glDeleteTextures(1, &color);
  if (depth) glDeleteRenderbuffers(1, &depth);
  if (colorSamples) glDeleteRenderbuffers(1, &colorSamples);
  // Zeroed handles make a second release harmless and force the next ensure() to build.
  fbo = color = depth = colorSamples = 0;
  width = height = samples = 0;
}
