// The pedestrian's reactions: hits, the alert, fighting, the ragdoll and the fade.
#include <cmath>

#include "core/Resources.h"
#include "core/anim/AnimController.h"
#include "core/audio/AudioChannel.h"
#include "core/camera/ShakeSource.h"
#include "core/nav/NavAgent.h"
#include "core/physics/CollisionShape.h"
#include "core/physics/RigidBody.h"
#include "core/render/DetailGroup.h"
#include "core/render/MeshVisual.h"
#include "core/render/Material.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/time/Random.h"
#include "core/time/Time.h"
#include "pedestrians/AutoDeactivate.h"
#include "pedestrians/IA.h"
#include "player/Player.h"

namespace {

constexpr float CloseFight = 2.0f;   // m from the enemy within which the fighter stands and fights
constexpr float StepInRange = 1.3f;  // m beyond which a fighter steps in rather than striking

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
  forward_combat_ = 0.0f;
  time_combat = 0.0f;
  atv_attack_ = false;
  playHitReaction();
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

void IA::playHitReaction() {
  if (aleDamage == 2) {
    ani->play("Damage1");
    aleDamage = 1;
  } else {
    ani->play("Damage2");
    aleDamage = 2;
  }
}

void IA::AtkSound(sound value) {
  if (!S_) return;
  S_->clip = value == sound::soundDead ? soundDead : soundAttack;
  S_->play();
}

void IA::Attack(activeDamage::type Type) {
  if (Type == activeDamage::type::rightHand && objectDamageHand) objectDamageHand->setActive(true);
  if (Type == activeDamage::type::leftFoot && objectDamageLeftFoot) objectDamageLeftFoot->setActive(true);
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
  ani->setFloat("combat_forward", forward_combat_);
  ani->setBool("atv_attack", atv_attack_);
  ani->setInteger("ale_attack", ale_attack_);
  if (MyEnemy) DistanceEnemy_ = Vec3::distance(object().position(), MyEnemy->position());
  if (timeBlow_ > 0.0f) timeBlow_ = std::fmax(timeBlow_ - Time::deltaTime(), 0.0f);
  if (Myemotion == emotion::attack && DistanceTarget_ < CloseFight) CheckEnemyAttack();
  if (Myemotion != emotion::attack) {
    atv_attack_ = false;
    return;
  }
  if (DistanceTarget_ < CloseFight) {
    Intelligence(false, nullptr);
    Combat();
    return;
  }
  atv_attack_ = false;
  if (timeBlow_ <= 0.0f) Intelligence(true, target.get());  // chase on the agent
}

// A walker being attacked backs off before fleeing.
void IA::CheckEnemyAttack() {
  if (!MyEnemy) return;
  IA* other = MyEnemy->get<IA>();
  if (!other || other->Myemotion != emotion::walking) return;
  other->MyEnemy = &object();
  other->atv_Alert = true;
}

void IA::Combat() {
  if (MyEnemy) {
    turnToward(MyEnemy->position(), 1.0f);
    level();
  }
  Forward_combat();
  SystemAttack();
  if (enemyGone()) {
    target = memoryTarget;
    Myemotion = emotion::walking;
  }
  const float dt = Time::deltaTime();
  const bool idle = !atv_attack_ && time_damage <= 0.0f;
  if (idle && !atv_forwardCombat_ && !atv_backCombat_) time_combat += dt;
  if (time_combat > ale_combat_ && idle) chooseCombatMove();
}

bool IA::enemyGone() const {
  if (!MyEnemy) return false;
  if (Player* p = MyEnemy->get<Player>(); p && p->life <= 0.0f) return true;
  if (IA* other = MyEnemy->get<IA>(); other && (other->life <= 0.0f || !other->object().activeInHierarchy()))
    return true;
  return false;
}

void IA::chooseCombatMove() {
  if (DistanceEnemy_ > StepInRange) {
    atv_forwardCombat_ = true;
  } else if (Random::range(1, 100) > 24) {
    ale_attack_ = Random::range(1, 2);
    atv_attack_ = true;
    timeBlow_ = 2.0f;
  } else {
    atv_backCombat_ = true;
  }
  ale_combat_ = Random::range(0.0f, 2.0f);
  time_combat = 0.0f;
}

void IA::Forward_combat() {
  const float step = 7.0f * Time::deltaTime();
  if (atv_forwardCombat_) {
    if (forward_combat_ < 1.2f) forward_combat_ += step;
    if (forward_combat_ >= 1.0f) atv_forwardCombat_ = false;
  }
  if (atv_backCombat_) {
    if (forward_combat_ > -1.2f) forward_combat_ -= step;
    if (forward_combat_ <= -1.0f) atv_backCombat_ = false;
  }
  if (!atv_forwardCombat_ && !atv_backCombat_) {
    if (forward_combat_ > 0.0f) forward_combat_ -= step;
    if (forward_combat_ < 0.0f) forward_combat_ += step;
  }
  rb_->addForce(object().forward() * (forward_combat_ * 25.0f * Time::deltaTime()), ForceMode::Impulse);
}

void IA::SystemAttack() {
  if (!atv_attack_) return;
  atv_forwardCombat_ = false;
  atv_backCombat_ = false;
  time_attack_ += Time::deltaTime();
  if (time_attack_ > 1.0f) {
    atv_attack_ = false;
    time_attack_ = 0.0f;
  }
}

void IA::ragdollStep() {
  if (!atvDead) {
    AtkSound(sound::soundDead);
    atvDead = true;
  }
  CC_->setEnabled(false);
  ani->setEnabled(false);
  rb_->useGravity = false;
  agent_->setEnabled(false);
  for (const Ref<RigidBody>& bone : rigiddoll)
    if (bone) bone->isKinematic = false;
  setRagdollTriggers(false);
  setRagdollShapes(true);
}

// The body lies for six seconds, the detailed mesh goes at seven while the simple one
// fades out, and at ten the pedestrian is gone.
void IA::SystemDead() {
  if (bodyLow)
    if (MeshVisual* v = bodyLow->get<MeshVisual>(); v && v->material()) v->material()->color = corLow;
  if (life > 0.0f) return;
  if (!FearDead_) {
    Resources::instantiate("Fear", scene(), object().position(), object().rotation());
    FearDead_ = true;
  }
  const float dt = Time::deltaTime();
  timeDead_ += dt;
  if (timeDead_ > 6.0f && timeDead_ < 6.5f) corLow.a = 1.0f;
  if (timeDead_ > 7.0f) {
    if (DetailGroup* lod = object().get<DetailGroup>()) lod->setEnabled(false);
    if (body) body->setActive(false);
    corLow.a -= 0.5f * dt;
  }
  if (timeDead_ > 10.0f) leave();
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
