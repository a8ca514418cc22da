// The pedestrian's reactions: hits, the alert, fighting, the ragdoll and the fade.
#include <cmath>

#include "core/Resources.h"
#include "core/anim/AnimController.h"
#include "core/audio/AudioChannel.h"
#include "core/camera/ShakeSource.h"
#include "core/nav/NavAgent.h"
#include "core/physics/CollisionShape.h"
#include "core/physics/Physics.h"
#include "core/physics/QueryFilter.h"
#include "core/physics/RigidBody.h"
#include "core/render/DetailGroup.h"
#include "core/render/MeshVisual.h"
#include "core/render/Material.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/time/Random.h"
#include "core/time/Time.h"
#include "pedestrians/AutoDeactivate.h"
#include "pedestrians/Enemy.h"
#include "pedestrians/IA.h"
#include "pedestrians/NpcSteps.h"

namespace {

constexpr float CloseFight = 2.0f;   // m from the enemy within which the fighter stands and fights
constexpr float StepRate = 7.0f;     // per second the stepping value moves

}  // namespace

void IA::Damage(SceneObject& Enemy, float value, int type) {
  MyEnemy = &Enemy;
  atv_Alert = false;
  Stopped = false;
  life -= value;
  time_damage = 1.0f;
  rb_->isKinematic = false;  // a standing pedestrian is released
  CC_->isTrigger = false;
  DropObject();
  if (Impulse_) Impulse_->generateImpulse(30.0f);
  reactToHit(Enemy, type);
  fight_.reset();
  NpcSteps::playHitReaction(*ani, aleDamage);
  force_ = 5.0f;
  if (type != 1) {
    turnToward(Enemy.position(), 1.0f);
    level();
  }
}

// A blow may turn a walker into a fighter, by its courage; anything else frightens it.
// A frightened pedestrian never turns to fight.
void IA::reactToHit(SceneObject& Enemy, int type) {
  const int a = Random::range(0, 100);
  if (type != 0 || a >= courage) {
    if (Myemotion == emotion::walking) {
      AtkSound(sound::soundAttack);
      Myemotion = emotion::fear;
    }
    return;
  }
  if (Myemotion == emotion::fear) return;
  if (Myemotion == emotion::walking) memoryTarget = target;
  target = &Enemy;
  Myemotion = emotion::attack;
}

// A townsperson strikes with its right hand and its left foot.
SceneObject* IA::hitVolume(activeDamage::type limb) const {
  if (limb == activeDamage::type::rightHand) return objectDamageHand.get();
  if (limb == activeDamage::type::leftFoot) return objectDamageLeftFoot.get();
  return nullptr;
}

void IA::SetAlert(SceneObject& _newEnemy) {
  if (Myemotion == emotion::attack) return;
  MyEnemy = &_newEnemy;
  atv_Alert = true;
}

// Alerted: a standing one runs at once; a walker backs off facing the threat for two
// seconds, then flees.
void IA::SystemAlert() {
  if (atv_Alert && life > 0.0f) {
    if (Stopped) {
      Stopped = false;
      rb_->isKinematic = false;
      CC_->isTrigger = false;
      Myemotion = emotion::fear;
      AtkSound(sound::soundDead);
      atv_Alert = false;
      return;
    }
    const float dt = Time::deltaTime();
    rb_->addForce(object().forward() * (speed * -0.75f * dt), ForceMode::Impulse);
    if (MyEnemy) {
      turnToward(MyEnemy->position(), 0.05f);
      level();
    }
    time_Alert_ += dt;
    if (time_Alert_ <= 2.0f) return;
    atv_Alert = false;
    Myemotion = emotion::fear;
  }
  time_Alert_ = 0.0f;
}

void IA::SystemCombat() {
  fight_.setParameters(*ani);
  if (MyEnemy) DistanceEnemy_ = Vec3::distance(object().position(), MyEnemy->position());
  if (timeBlow_ > 0.0f) timeBlow_ = std::fmax(timeBlow_ - Time::deltaTime(), 0.0f);
  if (Myemotion == emotion::attack && DistanceTarget_ < CloseFight) CheckEnemyAttack();
  if (Myemotion != emotion::attack) {
    fight_.atv_attack = false;
    return;
  }
  // A fighter whose steps in keep ending short (someone stands between) goes round on
  // the agent until the foe is within reach, instead of hovering just out of it.
  const bool goRound = fight_.stalled() && DistanceEnemy_ > NpcCombat::StepInRange && someoneBetween();
  if (DistanceTarget_ < CloseFight && !goRound) {
    Intelligence(false, nullptr);
    Combat();
    return;
  }
  fight_.atv_attack = false;
  if (timeBlow_ <= 0.0f) Intelligence(true, target.get());  // chase on the agent
}

// A walker being attacked backs off before fleeing.
void IA::CheckEnemyAttack() {
  if (MyEnemy) NpcSteps::alertVictim(MyEnemy->get<IA>(), object());
}

void IA::Combat() {
  if (MyEnemy) {
    turnToward(MyEnemy->position(), 1.0f);
    level();
  }
  const float dt = Time::deltaTime();
  fight_.Forward_combat(StepRate, dt);
  rb_->addForce(object().forward() * (fight_.forward_combat * 25.0f * dt), ForceMode::Impulse);
  fight_.SystemAttack(dt);
  if (foeDefeated()) {
    target = memoryTarget;
    Myemotion = emotion::walking;
  }
  if (fight_.decide(DistanceEnemy_, time_damage, dt)) timeBlow_ = 2.0f;
}

// Another person (or anything solid) on the line from this fighter's chest to its foe's.
bool IA::someoneBetween() {
  if (!MyEnemy) return false;
  QueryFilter filter;
  filter.ignore = &object();
  const Vec3 chest{0, 1.2f, 0};
  if (!Physics::linecast(object().position() + chest, MyEnemy->position() + chest, hit_, filter)) return false;
  for (SceneObject* o = hit_.object.get(); o; o = o->parent())
    if (o == MyEnemy.get()) return false;
  return true;
}

void IA::fallStep() {
  if (!atvDead) {
    AtkSound(sound::soundDead);
    atvDead = true;
  }
  CC_->setEnabled(false);
  ani->setEnabled(false);
  rb_->useGravity = false;
  agent_->setEnabled(false);
  NpcSteps::dropRagdoll(rigiddoll);
}

// The body lies for six seconds, the detailed mesh goes at seven while the simple one
// fades out, and at ten the pedestrian is gone.
void IA::SystemDead() {
  if (bodyLow)
    if (MeshVisual* v = bodyLow->get<MeshVisual>(); v && v->material()) v->material()->color = corLow;
  if (life > 0.0f) return;
  NpcSteps::spreadFear(object(), FearDead_);
  const NpcSteps::Corpse corpse = NpcSteps::ageCorpse(timeDead_, corLow, Time::deltaTime());
  if (corpse == NpcSteps::Corpse::lying) return;
  if (DetailGroup* lod = object().get<DetailGroup>()) lod->setEnabled(false);
  if (body) body->setActive(false);
  if (corpse == NpcSteps::Corpse::gone) leave();
}

// Whatever is in the hand falls and lies where it lands until its timer brings it back.
void IA::DropObject() {
  for (const Ref<SceneObject>& o : Objects) {
    if (!o || !o->activeSelf()) continue;
    AutoDeactivate* timer = o->get<AutoDeactivate>();
    if (!timer || timer->enabled()) continue;
    if (auto* shape = o->get<CollisionShape>()) shape->isTrigger = false;
    if (auto* rb = o->get<RigidBody>()) {
      rb->isKinematic = false;
      rb->useGravity = true;
    }
    timer->bory = o->parent();
    timer->setEnabled(true);
    o->setParent(nullptr, true);
  }
}
