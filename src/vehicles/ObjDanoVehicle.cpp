#include "vehicles/ObjDanoVehicle.h"

#include <algorithm>
#include <cmath>

#include "core/anim/AnimController.h"
#include "core/physics/CollisionShape.h"
#include "core/physics/HingeJoint.h"
#include "core/physics/Physics.h"
#include "core/physics/RigidBody.h"
#include "core/render/Material.h"
#include "core/render/MeshVisual.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/time/Time.h"
#include "vehicles/Vehicle.h"
#include "world/AutoDestroy.h"

namespace {
constexpr float StageWait = 3.0f;  // s between two stages of one part
constexpr float TimeCap = 10.0f;   // s: the hit clock stops counting here

bool ignored(const std::string& tag) {
  return tag == "Body" || tag == "corpse" || tag == "FalseCollision" || tag == "corpseNPC";
}

struct Bounds {
  Vec3 min, max;
};

// World bounds of a collider (boxes exactly, other kinds by their sphere).
Bounds boundsOf(const CollisionShape& c) {
  const SceneObject& o = c.object();
  const Vec3 scale = o.lossyScale();
  const Vec3 centre = o.transformPoint(c.center);
  Vec3 half;
  if (c.kind == ShapeKind::Box) {
    const Vec3 e = Vec3::scale(c.size, scale) * 0.5f;
    for (const Vec3& axis : {o.right() * e.x, o.up() * e.y, o.forward() * e.z})
      half = half + Vec3{std::fabs(axis.x), std::fabs(axis.y), std::fabs(axis.z)};
  } else {
    const float r = c.radius * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)}) +
                    (c.kind == ShapeKind::Capsule ? c.height * 0.5f : 0.0f);
    half = {r, r, r};
  }
  return {centre - half, centre + half};
}

void setSlot(SceneObject& o, int slot, const MaterialRef& m) {
  o.get<MeshVisual>()->setMaterialAt(static_cast<std::size_t>(slot), m);
}
}  // namespace

// The pairs are made with the car (at load for a pooled one), so a hand-out registers nothing.
void ObjDanoVehicle::onCreate() {
  renewIgnores();
  if (_glass)
    if (const MeshVisual* mv = _glass->get<MeshVisual>(); mv && !mv->materials.empty()) glassAsMade_ = mv->materials[0];
  if (!_object) return;
  if (const HingeJoint* joint = _object->get<HingeJoint>()) hingedToAsMade_ = joint->connectedBody;
  if (const CollisionShape* collider = _object->get<CollisionShape>()) colliderOnAsMade_ = collider->enabled();
  if (const AnimController* anim = _object->get<AnimController>()) animOnAsMade_ = anim->enabled();
}

void ObjDanoVehicle::resetForReuse() {
  damage = 0;
  time_ = 5.0f;
  atv = false;
  ex = nullptr;
  if (shown_ == Norm) return;
  shown_ = Norm;
  paint(Normal);
  if (_glass && glassAsMade_) setSlot(*_glass, 0, glassAsMade_);
  if (!_object) return;
  SceneObject& panel = *_object;
  if (AnimController* anim = panel.get<AnimController>()) anim->setEnabled(animOnAsMade_);
  if (HingeJoint* joint = panel.get<HingeJoint>()) {
    joint->connectedBody = hingedToAsMade_;
    joint->setEnabled(true);
  }
  if (CollisionShape* collider = panel.get<CollisionShape>()) collider->setEnabled(colliderOnAsMade_);
  if (AutoDestroy* fade = panel.get<AutoDestroy>()) fade->rearm();
}

void ObjDanoVehicle::renewIgnores() {
  if (ignoreCollision.empty() || Physics::ignoreVersion() == ignoresSeen_) return;
  ignoreOwnCar(object().get<CollisionShape>());
  if (_object) ignoreOwnCar(_object->get<CollisionShape>());
  ignoresSeen_ = Physics::ignoreVersion();
}

void ObjDanoVehicle::onStart() {
  time_ = 5.0f;
  paint(Normal);
}

void ObjDanoVehicle::paint(const std::vector<MaterialRef>& set) {
  setSlot(*_object, MatColor, set.at(static_cast<std::size_t>(vehicle->_Color)));
}

// Only solid things dent a panel: other volumes (a pedestrian's sight, sensors) pass.
void ObjDanoVehicle::onTriggerEnter(CollisionShape& other) {
  if (other.isTrigger || ignored(other.object().tag())) return;
  atv = true;
  ex = &other.object();
}

void ObjDanoVehicle::onTriggerExit(CollisionShape& other) {
  if (other.isTrigger) return;
  atv = false;
  if (ex.get() == &other.object()) ex = nullptr;
}

void ObjDanoVehicle::onFrame() {
  showContact();
  if (spark) {
    const bool scraping = atv && vehicle->velocity > 1;
    if (spark->activeSelf() != scraping) spark->setActive(scraping);
  }
  if (time_ < TimeCap) time_ += Time::deltaTime();
  // The pairs are renewed whenever the physics' ignore list changed (a scene load clears it).
  renewIgnores();
}

// The panel's own collider too: hanging on its hinge it must not fight the car's body.
void ObjDanoVehicle::ignoreOwnCar(CollisionShape* own) {
  if (!own) return;
  for (const Ref<CollisionShape>& c : ignoreCollision)
    if (c) Physics::ignoreCollision(*own, *c);
}

// The volume's own debug renderer, when a designer gave it one: red while touching.
void ObjDanoVehicle::showContact() {
  MeshVisual* mv = object().get<MeshVisual>();
  if (!mv || !mv->material()) return;
  mv->material()->color = atv ? Rgba{1, 0, 0, 1} : Rgba{0, 1, 0, 1};
}

bool ObjDanoVehicle::reaches(const CollisionShape& still) const {
  if (still.isTrigger || still.kind == ShapeKind::Mesh || ignored(still.object().tag())) return false;
  const CollisionShape* own = object().get<CollisionShape>();
  if (!own) return false;
  const Bounds a = boundsOf(*own), b = boundsOf(still);
  return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y && a.min.z <= b.max.z &&
         b.min.z <= a.max.z;
}

void ObjDanoVehicle::Dano() {
  if (time_ <= StageWait) return;
  ++damage;
  time_ = 0;
  if (damage >= static_cast<int>(stages.size())) return;
  apply(stages[static_cast<std::size_t>(damage)]);
}

void ObjDanoVehicle::apply(DestructionStage stage) {
  shown_ = stage;
  switch (stage) {
    case Norm: paint(Normal); break;
    case Kneaded:
      paint(Destroyed);
      breakGlass();
      break;
    case Swinging:
      paint(Destroyed);
      swing();
      break;
    case Loose:
      paint(Destroyed);
      fallOff();
      break;
  }
}

void ObjDanoVehicle::breakGlass() {
  if (!_glass) return;
  setSlot(*_glass, 0, BrokenGlass);
  _glass->setTag("broked");
}

// Hangs on its hinge from the car's body and swings with it.
void ObjDanoVehicle::swing() {
  if (AnimController* anim = _object->get<AnimController>()) anim->setEnabled(false);
  HingeJoint* joint = _object->get<HingeJoint>();
  if (!joint) throw MissingReference();
  joint->connectedBody = vehicle->rb;
  RigidBody* body = _object->get<RigidBody>();
  if (!body) throw MissingReference();
  body->isKinematic = false;
  body->wakeUp();
}

// Drops off the car and lies in the street until its AutoDestroy removes it. The hinge is
// only switched off, so a pooled car can be made whole again.
void ObjDanoVehicle::fallOff() {
  SceneObject& panel = *_object;
  if (HingeJoint* joint = panel.get<HingeJoint>()) joint->setEnabled(false);
  RigidBody* body = panel.get<RigidBody>();
  if (!body) throw MissingReference();
  body->isKinematic = false;
  body->wakeUp();
  CollisionShape* collider = panel.get<CollisionShape>();
  if (!collider) throw MissingReference();
  collider->setEnabled(true);
  panel.setTag("broked");
  panel.setParent(nullptr);
  AutoDestroy* fade = panel.get<AutoDestroy>();
  if (!fade) throw MissingReference();
  fade->setEnabled(true);
}
