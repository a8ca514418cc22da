/*
 * Runs a picture through a list of screen effects and returns the texture holding the result. run
 * puts the effects in a fixed order, then hands each one the latest picture and a ping target not
 * holding it; the scratch targets serve for steps inside an effect. Effects draw through pass,
 * with their own uniforms set beforehand on the program, which keeps them when pass binds it
 * again. The constructor builds the programs, so a GL context must be current by then.
 */
#include "platform/render/PostChain.h"

#include <algorithm>
#include <typeinfo>

#include "core/render/BloomFilter.h"
#include "core/render/Blur.h"
#include "core/render/ColorCurves.h"
#include "core/render/ContrastEnhance.h"
#include "core/render/Greyscale.h"
#include "core/render/SunShafts.h"
#include "platform/render/Shaders.h"

namespace {

// Lower ranks run first, whatever order the caller gave; an unknown kind goes last, where apply
// skips it.
int rankOf(const ScreenEffect* e) {
  if (dynamic_cast<const ColorCurves*>(e)) return 0;
  if (dynamic_cast<const ContrastEnhance*>(e)) return 1;
  if (dynamic_cast<const BloomFilter*>(e)) return 2;
  if (dynamic_cast<const SunShafts*>(e)) return 3;
  if (dynamic_cast<const Blur*>(e)) return 4;
  if (dynamic_cast<const Greyscale*>(e)) return 5;
  return 6;
}

}  // namespace

PostChain::PostChain() {
  copy_.build("copy", Shaders::postVertex, Shaders::post(Shaders::copyBody));
  blur_.build("blur", Shaders::postVertex, Shaders::post(Shaders::blurBody));
  grey_.build("greyscale", Shaders::postVertex, Shaders::post(Shaders::greyscaleBody));
  curves_.build("curves", Shaders::postVertex, Shaders::post(Shaders::curvesBody));
  bright_.build("bright", Shaders::postVertex, Shaders::post(Shaders::brightBody));
  add_.build("add", Shaders::postVertex, Shaders::post(Shaders::addBody));
  shafts_.build("shafts", Shaders::postVertex, Shaders::post(Shaders::shaftsBody));
  contrast_.build("contrast", Shaders::postVertex, Shaders::post(Shaders::contrastBody));
  // Stays empty: the core profile refuses to draw without a bound vertex array, even when the
  // shader reads no attributes.
  glGenVertexArrays(1, &vao_);
}

void PostChain::release() {
  for (GlProgram* p : {&copy_, &blur_, &grey_, &curves_, &bright_, &add_, &shafts_, &contrast_}) p->release();
  for (GlTarget* t : {&ping_[0], &ping_[1], &scratch_[0], &scratch_[1]}) t->release();
  if (vao_) glDeleteVertexArrays(1, &vao_);
  vao_ = 0;
}

void PostChain::copy(GLuint texture) {
  // Draws into whatever framebuffer and viewport are set, unlike pass, which binds its target.
  copy_.use();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glUniform1i(copy_.uniform("uSrc"), 0);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

void PostChain::pass(GlProgram& p, GLuint src, GlTarget& dst, int width, int height) {
  // dst must not own src: reading a texture while drawing into it is undefined in GL.
  dst.bind();
  p.use();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, src);
  glUniform1i(p.uniform("uSrc"), 0);
  glUniform2f(p.uniform("uTexel"), 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

void PostChain::blurInto(GLuint src, GlTarget& dst, float size, int iterations, int width, int height) {
  // At least one round runs, so dst is written even for 0 iterations; 20 are cut to 8.
  for (int i = 0; i < std::clamp(iterations, 1, 8); ++i) {
    blur_.use();
    glUniform2f(blur_.uniform("uDir"), size, 0);
    pass(blur_, src, scratch_[0], width, height);
    blur_.use();
    glUniform2f(blur_.uniform("uDir"), 0, size);
    pass(blur_, scratch_[0].color, dst, width, height);
    // The next round blurs this round's result. src may be dst's own texture from the start, as in
    // bloom, because both draws of a round go by way of scratch_[0]; for the same reason it may
    // not be scratch_[0]'s.
    src = dst.color;
  }
}

// The caller's source is in neither target, so the first effect draws into ping_[0].
GlTarget& PostChain::other(GLuint current) { return ping_[0].color == current ? ping_[1] : ping_[0]; }

GLuint PostChain::run(GLuint source, int width, int height, std::vector<ScreenEffect*>& effects, const Sun& sun) {
  if (effects.empty()) return source;
  for (GlTarget* t : {&ping_[0], &ping_[1], &scratch_[0], &scratch_[1]}) t->ensure(width, height, false);
  // Stable, and with a handful of effects needs no buffer (std::stable_sort takes one).
  for (std::size_t i = 1; i < effects.size(); ++i)
    for (std::size_t j = i; j > 0 && rankOf(effects[j]) < rankOf(effects[j - 1]); --j) std::swap(effects[j], effects[j - 1]);
  // Each pass must replace the pixels of its target outright; all four settings stay off when run
  // returns.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  GLuint current = source;
  for (ScreenEffect* e : effects) {
    GlTarget& next = other(current);
    // A skipped effect leaves current alone, so the next one gets the same target. Three drawn
    // effects go from source to ping_[0], ping_[1] and ping_[0] again.
    if (apply(*e, current, next, width, height, sun)) current = next.color;
  }
  glActiveTexture(GL_TEXTURE0);
  return current;
}

// One effect from `current` into `next`; false when it draws nothing (a sun shaft with
// the sun out of the picture, an effect of no kind here).
bool PostChain::apply(ScreenEffect& effect, GLuint current, GlTarget& next, int width, int height, const Sun& sun) {
  ScreenEffect* e = &effect;
  if (auto* g = dynamic_cast<Greyscale*>(e)) {
    grey_.use();
    glUniform1f(grey_.uniform("uRampOffset"), g->rampOffset);
    pass(grey_, current, next, width, height);
  } else if (auto* b = dynamic_cast<Blur*>(e)) {
    blurInto(current, next, b->blurSize, b->iterations, width, height);
  } else if (auto* c = dynamic_cast<ColorCurves*>(e)) {
    curves_.use();
    glUniform3f(curves_.uniform("uLift"), c->lift.r, c->lift.g, c->lift.b);
    glUniform3f(curves_.uniform("uGamma"), c->gamma.r, c->gamma.g, c->gamma.b);
    glUniform3f(curves_.uniform("uGain"), c->gain.r, c->gain.g, c->gain.b);
    glUniform1f(curves_.uniform("uSaturation"), c->saturation);
    pass(curves_, current, next, width, height);
  } else if (auto* bl = dynamic_cast<BloomFilter*>(e)) {
    bright_.use();
    glUniform1f(bright_.uniform("uThreshold"), bl->threshold);
    // scratch_[1] takes the bright parts, is blurred in place by way of scratch_[0], then is read
    // from unit 1 while pass puts the unblurred picture on unit 0.
    pass(bright_, current, scratch_[1], width, height);
    blurInto(scratch_[1].color, scratch_[1], bl->blurSize, 2, width, height);
    add_.use();
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, scratch_[1].color);
    glUniform1i(add_.uniform("uOther"), 1);
    glUniform1f(add_.uniform("uIntensity"), bl->intensity);
    pass(add_, current, next, width, height);
  } else if (auto* s = dynamic_cast<SunShafts*>(e)) {
    if (!sun.visible) return false;
    shafts_.use();
    glUniform2f(shafts_.uniform("uSunUv"), sun.uv.x, sun.uv.y);
    glUniform1f(shafts_.uniform("uThreshold"), s->threshold);
    glUniform1f(shafts_.uniform("uLength"), s->length);
    glUniform3f(shafts_.uniform("uShaftColor"), s->color.r, s->color.g, s->color.b);
    glUniform1f(shafts_.uniform("uIntensity"), s->intensity);
    pass(shafts_, current, next, width, height);
  } else if (auto* k = dynamic_cast<ContrastEnhance*>(e)) {
    // One blur round is enough here: the shader gets the sharp picture on unit 0 and this blurred
    // copy on unit 1.
    blurInto(current, scratch_[1], k->blurSpread, 1, width, height);
    contrast_.use();
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, scratch_[1].color);
    glUniform1i(contrast_.uniform("uOther"), 1);
    glUniform1f(contrast_.uniform("uIntensity"), k->intensity);
    glUniform1f(contrast_.uniform("uThreshold"), k->threshold);
    pass(contrast_, current, next, width, height);
  } else {
    return false;
  }
  return true;
}
