#include "pedestrians/IA.h"

#include <cmath>

#include "core/scene/DrawnPoses.h"
#include "core/anim/AnimController.h"
#include "core/audio/AudioChannel.h"
#include "core/camera/ShakeSource.h"
#include "core/math/Geometry.h"
#include "core/math/Mathf.h"
#include "core/nav/NavAgent.h"
#include "core/physics/CollisionShape.h"
#include "core/physics/Physics.h"
#include "core/physics/RigidBody.h"
#include "core/render/DetailGroup.h"
#include "core/render/MeshVisual.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/time/Random.h"
#include "core/time/Time.h"
#include "pedestrians/AutoDeactivate.h"
#include "pedestrians/NpcSteps.h"
#include "pedestrians/PedestrianCensus.h"
#include "traffic/WAY_NPC.h"
#include "player/Player.h"
#include "vehicles/SystemDoor.h"
#include "vehicles/Vehicle.h"
#include "world/TIME.h"

namespace {

constexpr float AgentFactor = 0.06f;  // designer agent speeds are in these units
constexpr float ArriveDistance = 1.5f;
constexpr float DeadlySpeed = 10.0f;  // m/s: thrown or dragged faster than this kills

// The person a dodge ray met: a pedestrian, the player or a low-detail walker (by its
// tag), found from the collider up through its parents.
SceneObject* personOf(SceneObject* o) {
  for (; o; o = o->parent())
    if (o->get<IA>() || o->get<Player>() || o->tag() == "NpcLow") return o;
  return nullptr;
}

}  // namespace

void IA::onCreate() {
  rb_ = object().get<RigidBody>();
  CC_ = object().get<CollisionShape>();
  agent_ = object().get<NavAgent>();
  S_ = object().get<AudioChannel>();
  if (!ani) ani = object().get<AnimController>();
  posReset_.resize(rigiddoll.size());
  rotReset_.resize(rigiddoll.size());
  for (std::size_t i = 0; i < rigiddoll.size(); ++i) {
    if (!rigiddoll[i]) continue;
    posReset_[i] = rigiddoll[i]->object().localPosition();
    rotReset_[i] = rigiddoll[i]->object().localRotation();
  }
  // The simple body fades on its own, so it wears an instance of its material; one per
  // choice is made here, at load, and a hand-out only picks among them.
  lowInstances_.clear();
  for (const MaterialRef& m : matLow) lowInstances_.push_back(m ? m.clone() : m);
}

void IA::onStart() {
  ani = object().get<AnimController>();
  rb_ = object().get<RigidBody>();
  S_ = object().get<AudioChannel>();
  agent_ = object().get<NavAgent>();
  CC_ = object().get<CollisionShape>();
  aleDamage = Random::range(1, 2);
  Cam_ = scene().mainCamera();
  automatic_ = false;
  if (Cam_) Impulse_ = Cam_->get<ShakeSource>();
  atvRanMat = true;
}

void IA::onActivate() {
  PedestrianCensus::enlist(*this);
  for (DodgeLook& l : looks_) l = {};  // a copy back from the pool has seen nothing yet
}

void IA::onDestroy() { PedestrianCensus::dismiss(*this); }

// Back to a fresh townsperson for the pool's next hand-out.
void IA::onDeactivate() {
  PedestrianCensus::dismiss(*this);
  atvRanMat = true;
  for (std::size_t i = 0; i < rigiddoll.size() && i < posReset_.size(); ++i)
    if (rigiddoll[i]) rigiddoll[i]->object().setLocalPosition(posReset_[i]), rigiddoll[i]->object().setLocalRotation(rotReset_[i]);
  automatic_ = false;
  if (agent_) agent_->setEnabled(false);  // the agent only ever runs while automatic
  life = 7.0f;
  Myemotion = TIME::IA_Rain ? emotion::fear : emotion::walking;
  resetBody();
  timeDead_ = 0.0f;
  FearDead_ = false;
  corLow = {1, 1, 1, 1};
  if (DetailGroup* lod = object().get<DetailGroup>()) lod->setEnabled(true);
  if (body) body->setActive(true);
  pickCarriedObject();
  atv_Alert = false;
  time_Alert_ = 0.0f;
  leaveSeat();
  drivingAnimation = false;
  driving = false;
  Stopped = false;
  if (atvDestroy) scene().destroy(object());
}

// A driver put away with its car still on the road is no longer that car's driver, so
// the door never asks a pedestrian now walking elsewhere to get out.
void IA::leaveSeat() {
  if (!driving || !vehicle) return;
  if (Vehicle* car = vehicle->get<Vehicle>(); car && car->DriverMan.get() == &object()) car->DriverMan = nullptr;
}

void IA::resetBody() {
  CC_->setEnabled(true);
  ani->setEnabled(true);
  rb_->useGravity = true;
  rb_->isKinematic = false;
  CC_->isTrigger = false;
  NpcSteps::setBonesKinematic(rigiddoll, true);
  setRagdollTriggers(true);
}

// Each object, or nothing twice as often as any one of them.
void IA::pickCarriedObject() {
  const int b = Random::range(0, static_cast<int>(Objects.size()) + 1);
  for (std::size_t j = 0; j < Objects.size(); ++j)
    if (Objects[j]) Objects[j]->setActive(static_cast<int>(j) == b);
}

void IA::setRagdollShapes(bool enabled) { NpcSteps::setBoneShapes(rigiddoll, enabled); }

void IA::setRagdollTriggers(bool triggers) { NpcSteps::setBoneTriggers(rigiddoll, triggers); }

// Culled, or gone ten seconds after death, it is back in the pool before the body moves.
void IA::beginFrame() {
  countDownTimers();
  if (atvRanMat) {
    AtvRanMAT();
    atvRanMat = false;
  }
  pushBack();
  SystemDowngrade();
  if (gone()) return;
  SystemDead();
  if (gone()) return;
  measureSpeed();
}

void IA::countDownTimers() {
  const float dt = Time::deltaTime();
  if (force_ > 0.0f) force_ = std::fmax(force_ - 10.0f * dt, 0.0f);
  if (time_damage > 0.0f) time_damage = std::fmax(time_damage - dt, 0.0f);
}

void IA::AtvRanMAT() {
  const int a = Random::range(0, static_cast<int>(mat.size()) - 1);
  if (MeshVisual* v = body ? body->get<MeshVisual>() : nullptr) v->setMaterialAt(static_cast<std::size_t>(IndexMatBody), mat.at(a));
  if (MeshVisual* v = bodyLow ? bodyLow->get<MeshVisual>() : nullptr) {
    const MaterialRef& own = lowInstances_.at(a);
    if (own) own->color = matLow.at(a)->color;  // unfaded, as the template has it
    v->setMaterial(own);
  }
}

void IA::pushBack() { rb_->addForce(object().forward() * (-force_ * 6.0f * Time::deltaTime()), ForceMode::Impulse); }

void IA::measureSpeed() {
  const Vec3 v = automatic_ ? agent_->velocity() : rb_->velocity;
  MyDisplacement_ = {v.x, v.z};
  MyVelocity_ = MyDisplacement_.magnitude() / (automatic_ ? AgentSpeedMax : speedMAX);
}

// The bone volumes stay off while the pedestrian is on its feet: as triggers nothing
// listens to them, and switched on they would cost contact pairs with the ground and the
// own capsule every step. The ragdoll switches them on.
void IA::aliveStep() {
  SystemDodge();
  SystemAutomatic();
  if (!atv_Alert) SystemCombat();
  atvDead = false;
  CC_->setEnabled(true);
  setRagdollShapes(false);
}

void IA::rideSeat() {
  if (!chair) return;
  object().setPositionAndRotation(chair->position(), chair->rotation());
  DrawnPoses::rideAlong(object(), *chair);
  setRagdollShapes(false);
}

// Culling: far, or out of sight with no credit left for having been watched.
void IA::SystemDowngrade() {
  distanceCam_ = Vec3::distance(Hips->position(), Cam_->position());
  const bool seen = Look();
  if (!seen && distanceCam_ > 15.0f && TimeImportance == 0.0f) {
    Intelligence(false, nullptr);
    leave();
    return;
  }
  if (seen && distanceCam_ < 25.0f)
    TimeImportance = std::fmin(TimeImportance + Time::deltaTime(), 10.0f);
  else
    TimeImportance = std::fmax(TimeImportance - Time::deltaTime(), 0.0f);
  if (distanceCam_ > 40.0f) leave();
}

void IA::leave() {
  if (atvDestroy)
    scene().destroy(object());
  else
    object().setActive(false);
}

bool IA::Look() const {
  const float a = AngleDiference(*Cam_, *Hips);
  return a > -55.0f && a < 55.0f;
}

float IA::AngleDiference(const SceneObject& olhar, const SceneObject& alvo) {
  return signedYawDifference(olhar.position(), olhar.eulerAngles().y, alvo.position());
}

Vec3 IA::TransPosition(float up, float right, float forward) const {
  const SceneObject& o = object();
  return o.position() + o.up() * up + o.right() * right + o.forward() * forward;
}

float IA::Distance(const SceneObject& step1, const SceneObject& step2) {
  return Vec3::distance(step1.position(), step2.position());
}

void IA::standStill() {
  Stopped = true;
  rb_->isKinematic = true;
  CC_->isTrigger = true;
}

// The capsule comes back with the first walking frame after the driver is out.
void IA::holdForSeat() {
  rb_->isKinematic = true;
  CC_->setEnabled(false);
}

void IA::onPhysicsStep() {
  if (!atv_Alert && !driving && life > 0.0f && !Stopped) Movement();
}

void IA::Movement() {
  DistanceTarget_ = Vec3::distance(object().position(), target->position());
  if ((Myemotion == emotion::walking || Myemotion == emotion::fear) && time_damage <= 0.0f) {
    if (DistanceTarget_ > ArriveDistance) {
      walkToTarget();
    } else {
      if (automatic_) Intelligence(false, nullptr);
      FunctionNewWayPoint();
    }
  }
  if (Myemotion == emotion::walking) {
    agent_->speed = AgentSpeed * AgentFactor;
    if (TIME::IA_Rain) Myemotion = emotion::fear;
  } else {
    agent_->speed = AgentSpeedRun * AgentFactor;
  }
  if (MyDisplacement_.magnitude() > DeadlySpeed) life = 0.0f;
}

// The steering offset is held on top of the heading toward the target. Added to the
// turned heading at every step, it would build up to ten times itself (the turn takes
// back only a tenth a step) and walk people off the pavement behind anyone ahead.
void IA::walkToTarget() {
  if (!automatic_) {
    object().setEulerAngles({0.0f, object().eulerAngles().y - steering_, 0.0f});
    turnToward(target->position(), 0.1f);
    object().setEulerAngles({0.0f, object().eulerAngles().y + dif, 0.0f});
    steering_ = dif;
  }
  const float push = Myemotion == emotion::fear ? speedRun : speed;
  rb_->addForce(object().forward() * (push * Time::deltaTime()), ForceMode::Impulse);
  randomWay_ = Random::range(0, 6);
}

void IA::turnToward(const Vec3& point, float t) {
  const Vec3 to = point - object().position();
  if (to.sqrMagnitude() < Mathf::Epsilon) return;
  object().setRotation(Quat::slerp(object().rotation(), Quat::lookRotation(to, Vec3::up()), t));
}

void IA::level() {
  object().setEulerAngles({0.0f, object().eulerAngles().y, 0.0f});
  steering_ = 0.0f;  // turned by something else: no offset in the heading now
}

void IA::FunctionNewWayPoint() {
  WAY_NPC* w = target->get<WAY_NPC>();
  if (!w) return;
  if (w->way3) {
    if (randomWay_ > 5) {
      if (w->block) {  // waits at the kerb, facing the crossing, while the light says no
        turnToward(w->way3->position(), 0.1f);
        level();
      } else {
        target = w->way3;
        randomWay_ = Random::range(0, 6);
      }
      return;
    }
    target = direction == 1 ? w->way1 : w->way2;
    return;
  }
  if (w->way1.get() == w->way2.get()) {  // the end of an open chain: turn back
    direction = direction == 1 ? 0 : 1;
    target = w->way1;
    return;
  }
  target = direction == 1 ? w->way1 : w->way2;
}

// Veers right around people ahead: hard for a near side hit, gently for anyone within
// six metres straight ahead. Each frame casts one of the three looks in turn and the veer
// is decided from the latest of each: a walker reacts within three frames (5 cm of walking)
// for a third of the rays.
void IA::SystemDodge() {
  if (dif > 0.0f) dif = std::fmax(dif - 15.0f * Time::deltaTime(), 0.0f);
  refreshDodgeLook();
  const DodgeLook &left = looks_[0], &right = looks_[1], &far = looks_[2];
  if (!left.hit) {
    if (right.person) dif = 10.0f;
  } else if (left.person) {
    dif = 10.0f;
  }
  if (far.person) dif = 3.0f;
}

void IA::refreshDodgeLook() {
  static int nextTurn = 0;  // walkers start on different looks, so a crowd's rays spread over frames
  if (lookTurn_ == 0) lookTurn_ = 1 + nextTurn++ % 3;
  const int look = lookTurn_ - 1;
  if (look == 0) looks_[0] = castDodgeRay(-0.2f, 2.0f, false);
  else if (look == 1) looks_[1] = castDodgeRay(0.2f, 2.0f, true);
  else looks_[2] = castDodgeRay(0.0f, 6.0f, false);
  lookTurn_ = 1 + lookTurn_ % 3;
}

// Whether the ray hit anything and whether that was somebody else; for the right-hand ray
// the player counts by its "Body" tag.
IA::DodgeLook IA::castDodgeRay(float right, float length, bool rightRay) {
  QueryFilter filter;
  filter.ignore = &object();
  if (!Physics::raycast(TransPosition(1.0f, right, 0.0f), object().forward(), hit_, length, filter)) return {};
  SceneObject* who = personOf(hit_.object.get());
  if (!who || who == &object()) return {true, false};
  return {true, !rightRay || who->get<IA>() || who->tag() == "Body" || who->tag() == "NpcLow"};
}

// Slow frames add up; after half a second of them the navigation agent takes over.
void IA::SystemAutomatic() {
  if (MyDisplacement_.magnitude() >= 0.3f || automatic_ || Myemotion == emotion::attack || time_damage > 0.0f ||
      Stopped)
    return;
  TimeStop_ += Time::deltaTime();
  if (TimeStop_ > 0.5f) {
    Intelligence(true, target.get());
    TimeStop_ = 0.0f;
  }
}

void IA::Intelligence(bool value, SceneObject* _target) {
  automatic_ = value;
  if (value) {
    agent_->setEnabled(true);
    if (_target) agent_->setDestination(_target->position());
    rb_->isKinematic = true;
  } else {
    agent_->setEnabled(false);
    rb_->isKinematic = false;
  }
}

void IA::SetAnimation() {
  const bool fighting = Myemotion == emotion::attack;
  ani->setBool("Driving", drivingAnimation);
  ani->setBool("Stopped", Stopped);
  ani->setFloat("Run", Myemotion != emotion::walking ? 1.0f : 0.0f);
  ani->setFloat("Atk", fighting ? 1.0f : 0.0f);
  ani->setBool("Alert", atv_Alert);
  FloatVelocity_ += (MyVelocity_ - FloatVelocity_) * 0.2f;
  ani->setFloat("MyVelocity", FloatVelocity_);
  ani->setFloat("TypeNPC", static_cast<float>(TypeNPC));
}

void IA::seated() {
  if (vehicle)
    if (SystemDoor* d = vehicle->get<SystemDoor>()) ani->setFloat("EnterType", d->typeEnter);
}

// Pulled out of its car, a townsperson runs off on the agent.
void IA::pulledOut() {
  target = scene().findWithTag("wayNPC");
  Myemotion = emotion::fear;
  Intelligence(true, target.get());
}

void IA::out_vehicle() {
  if (vehicle)
    if (Vehicle* car = vehicle->get<Vehicle>()) car->DriverMan = nullptr;
  Pedestrian::out_vehicle();
}

bool IA::callOperation(std::string_view name) {
  if (name != "SystemAlert") return Pedestrian::callOperation(name);
  SystemAlert();
  return true;
}
