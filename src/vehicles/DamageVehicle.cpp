/*
 * Turns the car's trigger contacts into injuries, blood effects and hit sounds. onFrame refreshes
 * the body and the camera's blood overlay that the contact handler relies on. A contact must pass
 * the tag and speed tests before hurt and playHit run, and hits_ is static, so it counts for all
 * cars together.
 */
#include "vehicles/DamageVehicle.h"

#include "contracts/Damageable.h"
#include "core/audio/AudioChannel.h"
#include "core/math/Quat.h"
#include "core/physics/CollisionShape.h"
#include "core/physics/RigidBody.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/time/Random.h"
#include "player/SystemBlood.h"
#include "vehicles/Vehicle.h"
#include "player/EffectPool.h"

namespace {
constexpr float HurtSpeed = 3.0f;      // m/s: slower cars only nudge
constexpr float SplashHeight = 1.5f;   // m above the pedestrian's feet
}  // namespace

void DamageVehicle::onFrame() {
  car_ = Me->get<Vehicle>();
  rb_ = Me->get<RigidBody>();
  SceneObject* cam = scene().mainCamera();
  blood_ = cam ? cam->get<SystemBlood>() : nullptr;
}

void DamageVehicle::onTriggerEnter(CollisionShape& other) {
  SceneObject& who = other.object();
  if (who.tag() != "Body" && who.tag() != "NPC") return;
  // Until onFrame has found a body there is no speed to judge by, so contacts are ignored.
  if (&who == Me.get() || !rb_) return;
  const float speed = rb_->velocity.magnitude();
  if (speed <= HurtSpeed) return;
  hurt(who, speed);
  playHit();
}

void DamageVehicle::hurt(SceneObject& who, float speed) {
  Damageable* victim = who.get<Damageable>();
  if (!victim) return;
  const HitResult hit = victim->takeHit(*Me, speed, DamageKind::CarHit);
  if (hit == HitResult::Missed) return;
  ++hits_;
  // A hit that lands without bleeding still counts, but shows no blood.
  if (hit != HitResult::LandedBleeding) return;
  EffectPool::play(scene(), "sangue2", who.position() + who.up() * SplashHeight, Quat::identity());
  blood_->Ok();
}

void DamageVehicle::playHit() {
  if (sound.empty()) return;
  // Both ends of the range can be drawn, hence the minus 1: three clips give 0 to 2.
  S->clip = sound[static_cast<std::size_t>(Random::range(0, static_cast<int>(sound.size()) - 1))];
  S->play();
}
