#pragma once

class SceneObject;

// How a hit was dealt: a blow from a hit volume, or a car running someone over (the
// car's speed is the amount).
enum class DamageKind { Blow = 0, CarHit = 1 };

// What a hit did, so the attacker plays its own feedback (a car splashes blood only on
// townspeople).
enum class HitResult { Missed, Landed, LandedBleeding };

// Anyone that can be hurt: attackers hand the hit over and never ask who the victim is.
// The victim decides whether it lands (nobody is run over in a seat, and the player is
// not struck there either).
class Damageable {
 public:
  virtual HitResult takeHit(SceneObject& attacker, float value, DamageKind kind) = 0;
  // Out of the fight: no life left, or gone from the street.
  virtual bool defeated() const = 0;
  // Fighting `whom` now, as its chosen foe.
  virtual bool attacking(const SceneObject& whom) const = 0;

  virtual ~Damageable() = default;
};
