/*
 * A plain colour value with arithmetic on all four channels, alpha included. The operators do not
 * clamp, so sums and scaled colours can leave 0..1.
 */
#pragma once
#include "core/math/Mathf.h"

// A colour of four floats in 0..1.
struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;

  constexpr Rgba() = default;
  constexpr Rgba(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Rgba white() { return {1, 1, 1, 1}; }
  static constexpr Rgba black() { return {0, 0, 0, 1}; }
  static constexpr Rgba clear() { return {0, 0, 0, 0}; }
  static constexpr Rgba red() { return {1, 0, 0, 1}; }
  static constexpr Rgba green() { return {0, 1, 0, 1}; }
  static constexpr Rgba blue() { return {0, 0, 1, 1}; }
  static constexpr Rgba yellow() { return {1, 0.92f, 0.016f, 1}; }
  static constexpr Rgba grey() { return {0.5f, 0.5f, 0.5f, 1}; }

  constexpr Rgba operator+(const Rgba& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Rgba operator-(const Rgba& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  // Fades alpha too: white() * 0.5f has alpha 0.5. Use withAlpha afterwards to set the opacity
  // separately.
  constexpr Rgba operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Rgba operator*(const Rgba& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr bool operator==(const Rgba&) const = default;

  static Rgba lerp(const Rgba& x, const Rgba& y, float t) {
    // Holding t in 0..1 keeps the result between x and y.
    t = Mathf::clamp01(t);
    return x + (y - x) * t;
  }
  constexpr Rgba withAlpha(float alpha) const { return {r, g, b, alpha}; }
  // The weights add up to 1, so a grey keeps its own level; pure red reads 0.299. Alpha is
  // ignored.
  constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
};
