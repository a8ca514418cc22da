/*
 * Keeps a list of timed impulses and sums them into camera offsets. envelope gives an impulse's
 * remaining share by age, and amplitude and swing both scale by it. The caller supplies the time
 * and calls forgetFaded to prune the list.
 */
#include "core/camera/ShakeSource.h"

#include <algorithm>
#include <cmath>

#include "core/math/Mathf.h"
#include "core/time/Time.h"

void ShakeSource::generateImpulse(float strength) {
  if (strength <= 0.0f) return;
  // A golden-angle step keeps the phases apart without drawing on the game's random numbers.
  impulses_.push_back({strength, Time::time(), 2.39996f * static_cast<float>(made_++)});
}

// With the default times, age 0.45 is 0.3 into the decay, so t is 0.5 and the result 0.25. A zero
// attack or decay time returns before its division.
float ShakeSource::envelope(float age) const {
  if (age < 0.0f) return 0.0f;
  if (age < attackTime) return age / attackTime;
  age -= attackTime;
  if (age <= sustainTime) return 1.0f;
  age -= sustainTime;
  if (age >= decayTime) return 0.0f;
  float t = 1.0f - age / decayTime;
  return t * t;  // eases out, reaching exactly zero
}

float ShakeSource::amplitude(double now) const {
  float sum = 0.0f;
  // Subtracted as doubles before narrowing, so the age stays precise late in a long game.
  for (const Impulse& i : impulses_) sum += i.strength * envelope(static_cast<float>(now - i.start));
  return sum;
}

Vec3 ShakeSource::swing(double now, float perStrength, float salt) const {
  Vec3 out;
  const float w = 2.0f * Mathf::PI * frequency;
  for (const Impulse& i : impulses_) {
    const float a = i.strength * envelope(static_cast<float>(now - i.start)) * perStrength;
    if (a <= 0.0f) continue;
    const float t = static_cast<float>(now - i.start);
    // Each axis swings at its own rate, so the motion does not run along one line; salt shifts
    // rotation against position.
    out.x += a * std::sin(w * t + i.phase + salt);
    out.y += a * std::sin(w * 1.31f * t + i.phase * 1.7f + salt);
    out.z += a * 0.5f * std::sin(w * 0.73f * t + i.phase * 2.3f + salt);
  }
  return out;
}

Vec3 ShakeSource::positionOffset(double now) const { return swing(now, metresPerStrength, 0.0f); }

Vec3 ShakeSource::rotationOffset(double now) const { return swing(now, degreesPerStrength, 1.1f); }

void ShakeSource::forgetFaded(double now) {
  // Uses the current times, 0.75 s by default, so changing them also affects impulses already
  // running.
  const float life = attackTime + sustainTime + decayTime;
  std::erase_if(impulses_, [&](const Impulse& i) { return now - i.start >= life; });
}
