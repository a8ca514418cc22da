#pragma once
#include "platform/render/Gl.h"

#include <cstdint>

#include "core/math/Vec3.h"
#include "platform/render/GlProgram.h"
#include "platform/render/Mat4.h"

// The key light's shadow: one depth picture seen along the light over a square around
// the camera, snapped to whole texels so standing edges do not crawl as the camera moves.
// The map always exists (1 x 1 while off) so the lit program's sampler stays complete.
class ShadowMap {
 public:
  ShadowMap();
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  // Places the square, `radius` metres round a point ahead of the eye, for a light
  // shining toward -`toward`; makes the picture `resolution` texels a side.
  void fit(const Vec3& eye, const Vec3& lookAhead, const Vec3& toward, float radius, int resolution);
  // Whether a sphere may throw a shadow into the square.
  bool reaches(const Vec3& centre, float radius) const;
  // Binds the picture, clears it and readies the depth program for casters.
  void begin();
  void end();

  GlProgram& program() { return depth_; }
  GLuint texture() const { return texture_; }
  // World to the picture's texture coordinates and depth, all 0..1.
  const Mat4& lookup() const { return lookup_; }
  std::int64_t bytes() const { return static_cast<std::int64_t>(size_) * size_ * 4; }
  float texel() const { return 1.0f / static_cast<float>(size_); }
  float metresPerTexel() const { return 2.0f * radius_ / static_cast<float>(size_); }

 private:
  void resize(int size);

  GlProgram depth_;
  GLuint fbo_ = 0, texture_ = 0;
  int size_ = 0;
  float radius_ = 1;
  Vec3 centre_, right_, up_, forward_;
  Mat4 viewProj_, lookup_;
};
