#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/math/Rgba.h"
#include "core/math/Vec3.h"
#include "platform/render/DrawItem.h"

class GlAssets;
class GlProgram;
class LightSource;
struct ViewPass;

// What every pass of a frame shares: the sun, the sky's colours.
struct Lighting {
  Vec3 sunToward{0, 1, 0};
  Rgba sunColor{0, 0, 0, 1};
  const LightSource* sun = nullptr;
  Rgba skyTop, skyHorizon, ground;
  float exposure = 1.0f;
};

// The scene's lights: the frame's sun, and per view the pixel lights the lit program
// takes, each draw given only the ones that reach its copies.
class FrameLights {
 public:
  static constexpr int kMaxLights = 16;

  std::vector<LightSource*> all;
  Lighting lighting;

  // The sun: the brightest enabled directional light. Resets the sky's colours.
  void chooseSun();
  // Lights that reach nothing in view are left out: each one costs every pixel drawn.
  void chooseFor(const ViewPass& pass);
  // The pattern's texture and uniforms, then the chosen lights in the program's layout.
  void setCookie(GlProgram& lit, GlAssets& assets);
  void pack();
  // Bit i: pixel light i reaches the bounds of one of these copies.
  std::uint32_t reaching(const std::vector<DrawItem>& items, std::size_t first, std::size_t count) const;
  void use(GlProgram& lit, std::uint32_t mask);

 private:
  std::vector<const LightSource*> pixelLights_;
  float lightPos_[kMaxLights * 4] = {}, lightColor_[kMaxLights * 4] = {}, lightDir_[kMaxLights * 4] = {};
  int cookieLight_ = -2;
  std::uint32_t boundLights_ = ~0u;
};
