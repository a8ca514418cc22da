// The enemy's reactions: hits, the close fight and what it drops.
#include "core/anim/AnimController.h"
#include "core/audio/AudioChannel.h"
#include "core/nav/NavAgent.h"
#include "core/physics/CharacterMover.h"
#include "core/physics/CollisionShape.h"
#include "core/physics/RigidBody.h"
#include "core/scene/SceneObject.h"
#include "core/time/Random.h"
#include "core/time/Time.h"
#include "pedestrians/Enemy.h"
#include "pedestrians/NpcSteps.h"
#include "world/AutoDestroy.h"

namespace {

constexpr float StepRate = 2.0f;   // per second the stepping value moves
constexpr float StepSpeed = 2.0f;  // m/s of a full step

}  // namespace

// Unlike a townsperson, a brave enemy turns to fight from any mood, even in a panic.
void Enemy::Damage(SceneObject& Enemy, float value, int type) {
  MyEnemy = &Enemy;
  atv_Alert = false;
  time_damage = 1.0f;
  life -= value;
  walking_ = false;
  DropObject();
  const int a = Random::range(0, 100);
  if (type == 0 && a < courage) {
    target = &Enemy;
    if (consc && consc->activeSelf()) consAgent_->setDestination(Enemy.position());
    Myemotion = emotion::attack;
  } else if (Myemotion == emotion::walking) {
    AtkSound(sound::soundAttack);
    Myemotion = emotion::fear;
  }
  NpcSteps::playHitReaction(*aniEnemy, aleDamage_);
  force_ = 5.0f;
  fight_.reset();
  lookAt(Enemy);
}

// The enemy strikes with its right hand and its right foot.
SceneObject* Enemy::hitVolume(activeDamage::type limb) const {
  if (limb == activeDamage::type::rightHand) return objectDamageHand.get();
  if (limb == activeDamage::type::rightFoot) return objectDamageRightFoot.get();
  return nullptr;
}

void Enemy::CheckEnemyAttack() {
  if (MyEnemy) NpcSteps::alertVictim(MyEnemy->get<class Enemy>(), object());
}

// Close in by steps, strike, pause; a strike sends the guide to the foe.
void Enemy::Combat() {
  const float dt = Time::deltaTime();
  fight_.setParameters(*aniEnemy);
  if (MyEnemy) lookAt(*MyEnemy);
  fight_.Forward_combat(StepRate, dt);
  CC_->move(object().forward() * (fight_.forward_combat * StepSpeed * dt));
  fight_.SystemAttack(dt);
  if (fight_.decide(DistanceEnemy_, time_damage, dt) && MyEnemy && consc) consc->setPosition(MyEnemy->position());
}

// Everything it carries falls. A one-off enemy's things are gone after a while; a pool's
// copy's lie where they fell until the enemy goes back, and come back with it.
void Enemy::DropObject() {
  for (const Ref<SceneObject>& o : Objects) {
    if (!o) continue;
    if (auto* shape = o->get<CollisionShape>()) shape->isTrigger = false;
    if (auto* rb = o->get<RigidBody>()) {
      rb->isKinematic = false;
      rb->useGravity = true;
    }
    if (auto* timer = o->get<AutoDestroy>(); timer && !reusable_) timer->setEnabled(true);
    o->setParent(nullptr, true);
  }
}
