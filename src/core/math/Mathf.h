/*
 * Clamping, blending, stepping and angle wrapping on plain floats, with the later helpers built
 * from the earlier ones. The functions keep no state. Angle steps and blends go the short way
 * round through deltaAngle, and their results are not wrapped again.
 */
#pragma once
#include <algorithm>
#include <cmath>

// Scalar helpers shared by every subsystem. Angles are degrees.
namespace Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1e-6f;

inline float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Equal ends give 0 instead of dividing by zero. Reversed ends work: a 10, b 0, v 2.5 gives 0.75.
inline float inverseLerp(float a, float b, float v) {
  return a == b ? 0.0f : clamp01((v - a) / (b - a));
}
// Game sign: 0 counts as positive.
inline float sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
// The tolerance is 8e-6 for values up to 8 and grows with the larger value beyond that.
inline bool approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8.0f);
}
inline float moveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + sign(target - current) * maxDelta;
}
// Wraps t into [0, length).
inline float repeat(float t, float length) {
  return clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// With length 5, t = 7 is already 2 past the turn and reads 3.
inline float pingPong(float t, float length) {
  t = repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}
// Shortest signed difference from current to target, in -180..180.
inline float deltaAngle(float current, float target) {
  // From 350 to 10 the difference of -340 wraps to 20, so the turn crosses 0.
  float d = repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}
// An angle read in 0..360.
inline float wrap360(float a) {
  float r = std::fmod(a, 360.0f);
  if (r < 0.0f) r += 360.0f;
  // Adding 360 to a tiny negative remainder can round to exactly 360, which must read 0.
  return r >= 360.0f ? 0.0f : r;
}
// An angle read in -180..180.
inline float wrap180(float a) {
  float r = wrap360(a);
  return r > 180.0f ? r - 360.0f : r;
}
inline float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }
inline float moveTowardsAngle(float current, float target, float maxDelta) {
  float d = deltaAngle(current, target);
  if (-maxDelta < d && d < maxDelta) return target;
  // Aims at current + d, not target, so 358 toward 10 by 5 gives 363 instead of turning back.
  return moveTowards(current, current + d, maxDelta);
}
inline float smoothStep(float from, float to, float t) {
  t = clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

}  // namespace Mathf
