#include "pedestrians/Enemy.h"

#include <cmath>

#include "core/Resources.h"
#include "core/scene/DrawnPoses.h"
#include "core/anim/AnimController.h"
#include "core/audio/AudioChannel.h"
#include "core/math/Geometry.h"
#include "core/math/Mathf.h"
#include "core/math/Quat.h"
#include "core/nav/NavAgent.h"
#include "core/physics/CharacterMover.h"
#include "core/physics/CollisionShape.h"
#include "core/physics/RigidBody.h"
#include "core/render/Material.h"
#include "core/render/MeshVisual.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/time/Random.h"
#include "core/time/Time.h"
#include "pedestrians/EnemyCensus.h"
#include "pedestrians/NpcSteps.h"
#include "world/AutoDestroy.h"

namespace {

constexpr float ArriveDistance = 1.5f;  // m from the guide to its destination
constexpr float CloseFight = 2.0f;      // m from the guide to the foe
constexpr float GuideLead = 1.0f;       // m the guide walks ahead before it waits
constexpr float GuideLost = 7.0f;       // m beyond which the guide comes back to the body
constexpr float FadeIn = 40.0f;         // m from the camera within which the simple mesh shows
constexpr float RemoveFar = 50.0f;      // m from the camera beyond which the enemy goes
constexpr float ViewCone = 45.0f;       // degrees either side of the camera's heading
constexpr float RemoveUnseen = 15.0f;   // m beyond which an enemy out of view goes

}  // namespace

Enemy* Enemy::reusable(Scene& scene, const std::string& path, const std::string& name) {
  if (!Resources::has(path)) return nullptr;
  Ref<SceneObject> o = Resources::instantiate(path, scene, Vec3::zero(), Quat::identity());
  Enemy* e = o ? o->get<Enemy>() : nullptr;
  if (!e) {
    if (o) scene.destroy(*o);
    return nullptr;
  }
  o->name = name;
  e->reusable_ = true;
  o->setActive(false);
  return e;
}

void Enemy::comeOut(const Vec3& at, const Quat& rot) {
  object().setPositionAndRotation(at, rot);
  object().setActive(true);
}

// The template's state, for a copy that goes back to its pool and comes out as new.
void Enemy::onCreate() {
  rest_.life = life;
  rest_.courage = courage;
  rest_.corLow = corLow;
  for (const Ref<RigidBody>& bone : rigiddoll) {
    rest_.bonePositions.push_back(bone ? bone->object().localPosition() : Vec3::zero());
    rest_.boneRotations.push_back(bone ? bone->object().localRotation() : Quat::identity());
  }
  for (const Ref<SceneObject>& o : Objects) {
    rest_.objectHands.emplace_back(o ? o->parent() : nullptr);
    rest_.objectPositions.push_back(o ? o->localPosition() : Vec3::zero());
    rest_.objectRotations.push_back(o ? o->localRotation() : Quat::identity());
  }
  rest_.guide = consc;
  if (consc) {
    rest_.guidePosition = consc->localPosition();
    rest_.guideRotation = consc->localRotation();
  }
}

// The first time out, the start does what each later coming out does here.
void Enemy::onActivate() {
  EnemyCensus::enlist(*this);
  if (started()) beginLife();
}

void Enemy::onDeactivate() {
  EnemyCensus::dismiss(*this);
  if (reusable_ && !object().destroyed()) startOver();
}

void Enemy::onDestroy() {
  EnemyCensus::dismiss(*this);
  if (rest_.guide) scene().destroy(*rest_.guide);  // the guide never outlives its body
}

void Enemy::onStart() {
  Camera_ = scene().mainCamera();
  CC_ = object().get<CharacterMover>();
  S_ = object().get<AudioChannel>();
  consAgent_ = consc->get<NavAgent>();
  beginLife();
}

void Enemy::beginLife() {
  aleDamage_ = Random::range(1, 2);
  fight_.ale_combat = Random::range(1.0f, 5.0f);
  consc->setParent(nullptr, true);
  targets.clear();
  for (SceneObject* t : scene().findAllWithTag("target")) targets.emplace_back(t);
  target = anyTarget();
}

// Back as the template made it: unhurt, calm, whole, its bottle in its hand and its
// guide a step ahead.
void Enemy::startOver() {
  life = rest_.life;
  courage = rest_.courage;
  corLow = rest_.corLow;
  Myemotion = emotion::walking;
  MyEnemy = nullptr;
  target = nullptr;
  time_damage = force_ = DistanceEnemy_ = timeDead_ = 0.0f;
  FearDead_ = false;
  fight_ = NpcCombat{};
  atv_Alert = waiting = walking_ = false;
  time_Alert = time_walking_ = distance_ = DistanceTarget = DistCamera_ = 0.0f;
  driving = drivingAnimation = false;
  chair = vehicle = door = nullptr;
  if (auto* mover = object().get<CharacterMover>()) mover->setEnabled(true);
  if (aniEnemy) {
    aniEnemy->rewind();  // a controller switched off at death heard no deactivation
    aniEnemy->setEnabled(true);
  }
  for (const Ref<SceneObject>& m : Mesh)
    if (m) m->setActive(true);
  for (const Ref<SceneObject>* volume : {&objectDamageHand, &objectDamageRightFoot})
    if (*volume) (*volume)->setActive(false);
  for (std::size_t i = 0; i < rigiddoll.size() && i < rest_.bonePositions.size(); ++i) {
    if (!rigiddoll[i]) continue;
    rigiddoll[i]->object().setLocalPosition(rest_.bonePositions[i]);
    rigiddoll[i]->object().setLocalRotation(rest_.boneRotations[i]);
    rigiddoll[i]->velocity = rigiddoll[i]->angularVelocity = Vec3::zero();
  }
  NpcSteps::setBonesKinematic(rigiddoll, true);
  NpcSteps::setBoneTriggers(rigiddoll, true);
  putBackCarried();
  putBackGuide();
}

void Enemy::putBackCarried() {
  for (std::size_t i = 0; i < Objects.size() && i < rest_.objectHands.size(); ++i) {
    SceneObject* o = Objects[i].get();
    if (!o) continue;
    o->setParent(rest_.objectHands[i].get(), false);
    o->setLocalPosition(rest_.objectPositions[i]);
    o->setLocalRotation(rest_.objectRotations[i]);
    if (auto* shape = o->get<CollisionShape>()) shape->isTrigger = true;
    if (auto* rb = o->get<RigidBody>()) {
      rb->isKinematic = true;
      rb->useGravity = false;
      rb->velocity = rb->angularVelocity = Vec3::zero();
    }
    o->setActive(true);
  }
}

void Enemy::putBackGuide() {
  consc = rest_.guide;
  if (!consc) return;
  consc->setParent(&object(), false);
  consc->setLocalPosition(rest_.guidePosition);
  consc->setLocalRotation(rest_.guideRotation);
  consc->setActive(true);
}

SceneObject* Enemy::anyTarget() const {
  if (targets.empty()) return nullptr;
  return targets.at(static_cast<std::size_t>(Random::range(0, static_cast<int>(targets.size()) - 1))).get();
}

void Enemy::FindNewDestination() {
  SceneObject* t = anyTarget();
  if (t && t != target.get()) target = t;
}

void Enemy::beginFrame() {
  const float dt = Time::deltaTime();
  if (force_ > 0.0f) force_ = std::fmax(force_ - dt, 0.0f);
  if (MyEnemy) DistanceEnemy_ = Vec3::distance(object().position(), MyEnemy->position());
  guideStep();
}

// Far off or out of view it leaves before the alert, and so does a corpse at ten seconds.
void Enemy::endFrame() {
  SystemDistance();
  if (gone()) return;
  SystemDead();
}

// The guide walks to the destination; once there it waits a metre ahead of the body
// while the next destination is drawn, or while the fight goes on.
void Enemy::guideStep() {
  if (!consc || !target) return;
  if (consc->activeSelf()) consAgent_->setDestination(target->position());
  DistanceTarget = Vec3::distance(consc->position(), target->position());
  if (DistanceTarget < ArriveDistance) {
    consc->setActive(false);
    guideAhead(1.0f);
    if (Myemotion == emotion::attack)
      Combat();
    else
      FindNewDestination();
  } else {
    consc->setActive(true);
  }
  if (MeshVisual* v = consc->get<MeshVisual>()) v->setEnabled(true);
}

void Enemy::guideAhead(float metres) { consc->setPosition(object().position() + object().forward() * metres); }

void Enemy::aliveStep() {
  const float dt = Time::deltaTime();
  CC_->setEnabled(true);
  CC_->move(object().forward() * (-force_ * dt) + object().up() * (-10.0f * dt));
  if (time_damage > 0.0f)
    time_damage -= dt;
  else
    IA();
  if (Myemotion == emotion::attack && DistanceTarget < CloseFight) CheckEnemyAttack();
  NpcSteps::setBoneShapes(rigiddoll, true);
}

// The template keeps the bones as triggers while the mover carries the body; they turn
// solid here so the body lies on the ground.
void Enemy::fallStep() {
  if (CC_->enabled()) AtkSound(sound::soundDead);
  CC_->setEnabled(false);
  aniEnemy->setEnabled(false);
  NpcSteps::dropRagdoll(rigiddoll);
  dropGuide();
}

void Enemy::rideSeat() {
  if (!chair) return;
  object().setPositionAndRotation(chair->position(), chair->rotation());
  DrawnPoses::rideAlong(object(), *chair);
  CC_->setEnabled(false);
  NpcSteps::setBoneShapes(rigiddoll, false);
}

// The walking step: the body follows its guide.
void Enemy::IA() {
  distance_ = Vec3::distance(object().position(), consc->position());
  if (foeDefeated()) Myemotion = emotion::walking;
  if (distance_ > 0.5f && DistanceTarget > ArriveDistance) {
    followGuide();
  } else {
    walking_ = false;
    time_walking_ = 0.0f;
    // A guide the body has caught up with walks on (it may have been stopped, or pulled
    // back to the body, while the body lagged).
    if (!waiting) throttleGuide();
  }
  waiting = StopObject && StopObject->activeInHierarchy();
  // A body that tries to walk and does not get on (a wall, a car in the way) takes its
  // guide back, so the two start again together.
  if (walking_ && CC_->velocity().magnitude() < 0.1f && !waiting && Myemotion == emotion::walking)
    consc->setPosition(object().position() - object().forward() * 0.05f);
}

// The guide's speed throttles it: it stands while the body is more than a metre behind.
void Enemy::followGuide() {
  const float dt = Time::deltaTime();
  lookAt(*consc);
  walking_ = true;
  time_walking_ += dt;
  aniEnemy->setBool("break", time_walking_ > 2.0f);
  if (waiting) {
    consAgent_->speed = 0.0f;
    walking_ = false;
    return;
  }
  if (Myemotion == emotion::attack) target = MyEnemy;
  const bool calm = Myemotion == emotion::walking;
  if (distance_ > GuideLost)
    consc->setPosition(object().position());
  if (calm || distance_ <= GuideLost) throttleGuide();
  CC_->move(object().forward() * ((calm ? speed : speed_run) * dt));
}

void Enemy::throttleGuide() {
  const float lead = Myemotion == emotion::walking ? 2.0f * speed : 3.0f * speed_run;
  consAgent_->speed = distance_ > GuideLead ? 0.0f : lead;
}

void Enemy::lookAt(const SceneObject& o) {
  Vec3 to = o.position() - object().position();
  to.y = 0.0f;
  if (to.sqrMagnitude() < Mathf::Epsilon) return;
  object().setRotation(Quat::lookRotation(to, Vec3::up()));
}

void Enemy::SetAnimation() {
  aniEnemy->setBool("walking", walking_);
  aniEnemy->setBool("Driving", drivingAnimation);
  aniEnemy->setFloat("Run", Myemotion != emotion::walking ? 1.0f : 0.0f);
  aniEnemy->setFloat("Atk", Myemotion == emotion::attack ? 1.0f : 0.0f);
  aniEnemy->setBool("Alert", atv_Alert);
}

// The simple mesh fades in near the camera and out farther off; far away, or out of
// view beyond a few metres, the enemy and its guide go for good.
void Enemy::SystemDistance() {
  if (MeshLowPoly && MeshLowPoly->material()) MeshLowPoly->material()->color = corLow;
  DistCamera_ = Vec3::distance(body->position(), Camera_->position());
  if (life > 0.0f) {
    if (DistCamera_ < FadeIn)
      corLow.a += (1.0f - corLow.a) * 0.01f;
    else if (DistCamera_ < RemoveFar)
      corLow.a += (0.0f - corLow.a) * 0.01f;
    else if (!driving) {
      leave();
      return;
    }
  }
  if (driving) return;
  const float angle = signedYawDifference(Camera_->position(), Camera_->eulerAngles().y, body->position());
  if ((angle < -ViewCone || angle > ViewCone) && DistCamera_ > RemoveUnseen) leave();
}

void Enemy::leave() {
  dropGuide();
  if (reusable_)
    object().setActive(false);
  else
    scene().destroy(object());
}

// A put-away guide waits for its body's next coming out; meanwhile the enemy has none.
void Enemy::dropGuide() {
  if (!consc) return;
  if (reusable_)
    consc->setActive(false);
  else
    scene().destroy(*consc);
  consc = nullptr;
}

void Enemy::SystemDead() {
  if (life > 0.0f) return;
  NpcSteps::spreadFear(object(), FearDead_);
  const NpcSteps::Corpse corpse = NpcSteps::ageCorpse(timeDead_, corLow, Time::deltaTime());
  if (corpse == NpcSteps::Corpse::lying) return;
  for (const Ref<SceneObject>& m : Mesh)
    if (m) m->setActive(false);
  if (corpse == NpcSteps::Corpse::gone) leave();
}

// Alerted, it backs off facing the threat for four seconds, then flees to a destination.
void Enemy::alertStep() {
  if (!atv_Alert || life <= 0.0f) {
    time_Alert = 0.0f;
    return;
  }
  const float dt = Time::deltaTime();
  CC_->move(object().forward() * (-0.4f * dt));
  if (consc) guideAhead(1.0f);
  if (MyEnemy) lookAt(*MyEnemy);
  time_Alert += dt;
  if (time_Alert <= 4.0f) return;
  Myemotion = emotion::fear;
  target = anyTarget();
  atv_Alert = false;
  time_Alert = 0.0f;
}

void Enemy::SystemAlert(SceneObject& _newEnemy) {
  MyEnemy = &_newEnemy;
  atv_Alert = true;
}

void Enemy::seated() { aniEnemy->play("enteringCar"); }

