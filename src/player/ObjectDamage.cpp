#include "player/ObjectDamage.h"

#include "contracts/Damageable.h"
#include "core/audio/AudioChannel.h"
#include "core/math/Quat.h"
#include "core/physics/CollisionShape.h"
#include "core/scene/SceneObject.h"
#include "core/time/Random.h"
#include "core/time/Time.h"
#include "player/Player.h"
#include "player/EffectPool.h"

void ObjectDamage::onFrame() {
  time += Time::deltaTime();
  if (time > limt_time && autoDes) {
    time = 0.0f;
    object().setActive(false);
  }
}

void ObjectDamage::onTriggerEnter(CollisionShape& other) {
  SceneObject& victim = other.object();
  if (victim.tag() != "Body" && victim.tag() != "NPC") return;
  // With autoDes off `atv` is not set here, so such a volume strikes again on each new touch.
  if (&victim == Me.get() || atv) return;
  hurt(victim);
  splash();
  if (S && !sound.empty()) {
    S->clip = sound[static_cast<std::size_t>(Random::range(0, static_cast<int>(sound.size()) - 1))];
    S->play();
  }
  if (autoDes) {
    turnAttackerToward(victim);
    atv = true;
  }
}

void ObjectDamage::hurt(SceneObject& victim) {
  Damageable* target = victim.get<Damageable>();
  if (!Me || !target) return;
  if (target->takeHit(*Me, static_cast<float>(Damage), DamageKind::Blow) == HitResult::Missed) return;
  if (Player* attacker = Me->get<Player>()) {
    attacker->countBlow();
    attacker->foughtWith(victim);
  }
}

void ObjectDamage::splash() { EffectPool::play(scene(), "sangue", object().position(), Quat::identity()); }

void ObjectDamage::turnAttackerToward(const SceneObject& victim) {
  if (!Me) return;
  Vec3 flat = victim.position() - Me->position();
  // Dropping the height keeps the attacker upright when the victim stands higher or lower.
  flat.y = 0.0f;
  // Within 1 mm on the ground plane there is no usable direction, so the attacker keeps its
  // facing.
  if (flat.sqrMagnitude() > 1e-6f) Me->setRotation(Quat::lookRotation(flat));
}

// Clears the timer and the hit mark however the volume was switched off, so the next strike starts
// fresh.
void ObjectDamage::onDeactivate() {
  time = 0.0f;
  atv = false;
}
