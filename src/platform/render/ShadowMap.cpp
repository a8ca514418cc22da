/*
 * Draws scene depth as seen along a directional light into a square texture, and builds the matrix
 * that turns world positions into lookups in it. Call fit() first, because it sets the size, axes,
 * centre and matrices that reaches() and begin() read. Casters are then drawn between begin() and
 * end() with the depth program.
 */
#include "platform/render/ShadowMap.h"

#include <cmath>
#include <stdexcept>

#include "core/math/Quat.h"
#include "platform/render/Shaders.h"

namespace {
constexpr float kDepthReach = 220.0f;  // metres before and behind the square's middle along the light
}

// size_ starts at 0, so resize(1) does not return early and a complete texture exists before the
// first fit().
ShadowMap::ShadowMap() {
  depth_.build("shadow", Shaders::shadowVertex, Shaders::shadowFragment);
  glGenFramebuffers(1, &fbo_);
  resize(1);
}

ShadowMap::~ShadowMap() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (texture_) glDeleteTextures(1, &texture_);
}

// The framebuffer is kept and only its depth texture is replaced, so a handle taken from texture()
// is stale once the size changes.
void ShadowMap::resize(int size) {
  if (size == size_) return;
  if (texture_) glDeleteTextures(1, &texture_);
  size_ = size;
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  // Compared on lookup, bilinear: each tap is already a 2 x 2 soft test.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
  // There is no colour attachment, so drawing to and reading from colour are both switched off.
  const GLenum noColour = GL_NONE;
  glDrawBuffers(1, &noColour);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) throw std::runtime_error("shadow map incomplete");
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (size == 1) {  // off: nothing is in shadow
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glClear(GL_DEPTH_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
}

void ShadowMap::fit(const Vec3& eye, const Vec3& lookAhead, const Vec3& toward, float radius, int resolution) {
  resize(resolution);
  radius_ = radius;
  forward_ = -toward.normalized();
  // A light within about 8 degrees of vertical is nearly parallel to world up, which would leave
  // the rotation no reliable sideways axis, so forward stands in.
  Vec3 up = std::fabs(forward_.y) > 0.99f ? Vec3::forward() : Vec3::up();
  Quat turn = Quat::lookRotation(forward_, up);
  right_ = turn * Vec3::right();
  up_ = turn * Vec3::up();
  // Whole texels across the light: the picture slides in steps, the shadows stand still.
  const Vec3 middle = eye + lookAhead * (radius * 0.5f);
  // With radius 60 and 2048 texels a step is 120 / 2048 = 0.0586 m; a middle at 10 m is 170.67
  // steps, rounds to 171 and lands at 10.02 m. The part along the light needs no rounding, as it
  // does not shift the texel grid.
  const float step = metresPerTexel();
  const float x = std::round(Vec3::dot(middle, right_) / step) * step;
  const float y = std::round(Vec3::dot(middle, up_) / step) * step;
  centre_ = right_ * x + up_ * y + forward_ * Vec3::dot(middle, forward_);
  Mat4 view = Mat4::inversePose(centre_, turn);
  Mat4 box;
  box.at(0, 0) = 1.0f / radius;
  box.at(1, 1) = 1.0f / radius;
  box.at(2, 2) = 1.0f / kDepthReach;
  viewProj_ = box * view;
  // Moves -1..1 to 0..1: a point 30 m right of the centre with radius 60 is at 0.5 in the box and
  // 0.75 in the texture.
  Mat4 toTexture;
  for (int i = 0; i < 3; ++i) {
    toTexture.at(i, i) = 0.5f;
    toTexture.at(i, 3) = 0.5f;
  }
  lookup_ = toTexture * viewProj_;
}

// Measured only across the light, since a caster far up the light can still shade the square. With
// radius_ 60 and a 5 m sphere, an offset of 64 passes and 66 fails.
bool ShadowMap::reaches(const Vec3& centre, float radius) const {
  const Vec3 d = centre - centre_;
  const float reach = radius_ + radius;
  return std::fabs(Vec3::dot(d, right_)) <= reach && std::fabs(Vec3::dot(d, up_)) <= reach;
}

void ShadowMap::begin() {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, size_, size_);
  // glClear obeys the depth mask, so writes must be on before the clear.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
#ifdef GL_DEPTH_CLAMP  // not in WebGL 2: there the box's near side clips casters behind it
  glEnable(GL_DEPTH_CLAMP);  // casters behind the box's near side still cast
#endif
  glDisable(GL_CULL_FACE);   // both faces: walls open at one side still cast
  glDisable(GL_BLEND);
  // Pushes stored depth away from the light so lit surfaces do not shadow themselves.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  depth_.use();
  glUniformMatrix4fv(depth_.uniform("uViewProj"), 1, GL_FALSE, viewProj_.m);
}

// Undoes the offset and the clamp only; viewport, culling and blending stay as begin() left them.
void ShadowMap::end() {
  glDisable(GL_POLYGON_OFFSET_FILL);
#ifdef GL_DEPTH_CLAMP
  glDisable(GL_DEPTH_CLAMP);
#endif
  glBindVertexArray(0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
