#pragma once
#include <vector>

#include "core/math/Vec3.h"
#include "core/scene/Component.h"

// Shakes the main camera. Each impulse rises over `attackTime`, holds for
// `sustainTime`, then fades to nothing over `decayTime`; impulses add up.
class ShakeSource : public Component {
 public:
  float metresPerStrength = 0.003f;  // position swing per unit of strength
  float degreesPerStrength = 0.04f;  // rotation swing per unit of strength
  float frequency = 14.0f;           // swings per second
  float attackTime = 0.03f;          // seconds
  float sustainTime = 0.12f;         // seconds
  float decayTime = 0.6f;            // seconds

  void generateImpulse(float strength = 1.0f);

  // Strength left in all impulses at game time `now` (0 once they have faded).
  float amplitude(double now) const;
  // Offsets at game time `now`: metres in camera axes, and pitch, yaw, roll in degrees.
  Vec3 positionOffset(double now) const;
  Vec3 rotationOffset(double now) const;
  bool shaking(double now) const { return amplitude(now) > 0.0f; }
  // Drops impulses that have faded by `now`.
  void forgetFaded(double now);

  void onDeactivate() override { impulses_.clear(); }

 private:
  struct Impulse {
    float strength;
    double start;  // game time
    float phase;  // radians, differs per impulse so two do not swing in step
  };
  float envelope(float age) const;
  Vec3 swing(double now, float perStrength, float salt) const;

  std::vector<Impulse> impulses_;
  int made_ = 0;
};
