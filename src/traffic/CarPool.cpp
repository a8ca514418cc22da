#include "traffic/CarPool.h"

#include "core/Resources.h"
#include "core/physics/PhysicsWheel.h"
#include "core/physics/RigidBody.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "vehicles/SystemDamageVehicle.h"
#include "vehicles/Vehicle.h"
#include "world/AutoDestroy.h"

void CarPool::onCreate() {
  Scene::BuildScope scope(scene());
  SceneObject& away = scene().create("Put away", &object());
  away.setActive(false);
  putAway_ = &away;
  for (const std::string& path : models)
    for (int i = 0; i < perModel; ++i) prepare(path);
}

// Made under the inactive holder inside one build scope: the copy's hooks hear of it being
// made, not of an activation, until a hand-over brings it out.
void CarPool::prepare(const std::string& path) {
  Scene::BuildScope scope(scene());
  Ref<SceneObject> root = Resources::instantiate(path, scene(), object().position(), Quat::identity());
  Vehicle* car = root ? root->get<Vehicle>() : nullptr;
  if (!car) {
    if (root) scene().destroy(*root);
    return;
  }
  root->setParent(putAway_.get(), true);
  // A panel that fell off is hidden when its time is up, not destroyed, so the car keeps it.
  for (AutoDestroy* fade : root->getAllInChildren<AutoDestroy>(true)) fade->hideOnly = true;
  Copy copy;
  copy.path = path;
  copy.car = car;
  save(*root, copy);
  copies_.push_back(std::move(copy));
}

void CarPool::save(SceneObject& o, Copy& copy) {
  copy.objects.push_back({&o, o.parent(), o.localPosition(), o.localScale(), o.localRotation(), o.activeSelf(), o.tag()});
  if (RigidBody* rb = o.get<RigidBody>()) copy.bodies.push_back({rb, rb->isKinematic, rb->useGravity});
  if (PhysicsWheel* w = o.get<PhysicsWheel>()) copy.wheels.push_back({w, w->forwardFriction, w->sidewaysFriction});
  for (SceneObject* child : o.children()) save(*child, copy);
}

Vehicle* CarPool::take(const std::string& path, const Vec3& at, const Quat& rot) {
  for (Copy& c : copies_) {
    if (c.out || c.path != path || !c.car) continue;
    SceneObject& root = c.car->object();
    root.setActive(false);
    root.setParent(nullptr, false);
    root.setPositionAndRotation(at, rot);
    c.out = true;
    return c.car.get();
  }
  return nullptr;
}

// Can be made as new: every part still there, and never the player's car.
bool CarPool::asNew(const Copy& copy) {
  for (const SavedObject& s : copy.objects)
    if (!s.object) return false;
  return !copy.car->playerDrove();
}

bool CarPool::giveBack(Vehicle& car) {
  for (std::size_t i = 0; i < copies_.size(); ++i) {
    Copy& c = copies_[i];
    if (c.car.get() != &car) continue;
    SceneObject& root = car.object();
    root.setActive(false);
    if (!asNew(c)) {
      scene().destroy(root);
      copies_.erase(copies_.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
    root.setParent(putAway_.get(), false);
    restore(c);
    root.setActive(true);  // still under the holder: inactive until the next hand-out
    c.out = false;
    return true;
  }
  return false;
}

// Back to the poses, switches and tags its template made, at rest, lamps and AI cleared.
void CarPool::restore(Copy& c) {
  for (std::size_t i = 0; i < c.objects.size(); ++i) {
    SavedObject& s = c.objects[i];
    SceneObject& o = *s.object;
    if (i > 0 && o.parent() != s.parent.get()) o.setParent(s.parent.get(), false);
    o.setLocalPosition(s.position);
    o.setLocalRotation(s.rotation);
    o.setLocalScale(s.scale);
    if (i > 0) o.setActive(s.active);
    if (o.tag() != s.tag) o.setTag(s.tag);
  }
  for (SavedBody& b : c.bodies) {
    if (!b.body) continue;
    b.body->isKinematic = b.kinematic;
    b.body->useGravity = b.gravity;
    b.body->velocity = b.body->angularVelocity = Vec3{};
  }
  for (SavedWheel& w : c.wheels) {
    if (!w.wheel) continue;
    w.wheel->forwardFriction = w.forward;
    w.wheel->sidewaysFriction = w.sideways;
    w.wheel->motorTorque = w.wheel->brakeTorque = w.wheel->steerAngle = 0.0f;
    w.wheel->state = PhysicsWheel::State{};
  }
  if (auto* damage = c.car->object().get<SystemDamageVehicle>()) damage->resetForReuse();
  c.car->resetForReuse();
}

int CarPool::freeCopies(const std::string& path) const {
  int n = 0;
  for (const Copy& c : copies_) n += !c.out && c.path == path && c.car;
  return n;
}

const Vehicle* CarPool::model(const std::string& path) const {
  for (const Copy& c : copies_)
    if (c.path == path && c.car) return c.car.get();
  return nullptr;
}

CarPool* CarPool::of(Scene& scene) { return scene.findObjectOfType<CarPool>(); }
