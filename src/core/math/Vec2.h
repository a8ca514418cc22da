/*
 * A pair of floats passed by value: the arithmetic returns new vectors, the compound assignments
 * change the left one in place, and normalizing, distance and clamping build on magnitude().
 */
#pragma once
#include <cmath>

struct Vec2 {
  float x = 0, y = 0;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vec2 zero() { return {0, 0}; }
  static constexpr Vec2 one() { return {1, 1}; }

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  /* Exact match per component, with no tolerance for rounding. */
  constexpr bool operator==(const Vec2&) const = default;

  float magnitude() const { return std::sqrt(x * x + y * y); }
  constexpr float sqrMagnitude() const { return x * x + y * y; }
  Vec2 normalized() const {
    float m = magnitude();
    /* At length 1e-5 or less the result is zero, not a unit vector, which avoids dividing by
       almost nothing. */
    return m > 1e-5f ? Vec2{x / m, y / m} : Vec2{};
  }
  static constexpr float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
  static float distance(Vec2 a, Vec2 b) { return (a - b).magnitude(); }
  static Vec2 lerp(Vec2 a, Vec2 b, float t) {
    /* Keeps the result between a and b: t = 1.5 gives b. */
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + (b - a) * t;
  }
  static Vec2 clampMagnitude(Vec2 v, float maxLength) {
    float m = v.magnitude();
    /* (6, 8) with maxLength 5 has m = 10, so it scales by 0.5 to (3, 4). */
    return m > maxLength && m > 0 ? v * (maxLength / m) : v;
  }
};

inline constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }
