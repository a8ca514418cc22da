/*
 * Turns the collisions of a car's body into hits on its panels, and enough hit panels into a
 * wreck. Each frame advances a collision clock and refreshes the speed that the next collision is
 * tested against; a collision that passes both gates is handed to the parts it touches. The parts
 * keep their own hit counts, which the frame update reads back to decide the wreck. The wreck flag
 * latches until the car is reset for its next use.
 */
#include "vehicles/SystemDamageVehicle.h"

#include "core/audio/AudioChannel.h"
#include "core/camera/ShakeSource.h"
#include "core/physics/Collision.h"
#include "core/physics/CollisionShape.h"
#include "core/physics/RigidBody.h"
#include "core/render/MeshVisual.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/time/Random.h"
#include "core/time/Time.h"
#include "vehicles/DamageProbes.h"
#include "vehicles/ObjDanoVehicle.h"
#include "vehicles/Vehicle.h"

namespace {
constexpr float CollisionWait = 1.0f;  // s between two counted collisions
constexpr float MinSpeed = 1.0f;       // m/s
constexpr float ShakeForce = 50.0f;
constexpr int WreckParts = 4;          // the first parts that make a wreck

void setSlot(SceneObject& o, int slot, const MaterialRef& m) {
  o.get<MeshVisual>()->setMaterialAt(static_cast<std::size_t>(slot), m);
}
}  // namespace

void SystemDamageVehicle::onCreate() {
  DamageProbes::registerOnce();
  // The list stays index for index with glass, so a window without a renderer or material still
  // gets an empty entry.
  glassAsMade_.clear();
  for (const Ref<SceneObject>& g : glass) {
    const MeshVisual* mv = g ? g->get<MeshVisual>() : nullptr;
    glassAsMade_.push_back(mv && !mv->materials.empty() ? mv->materials[0] : MaterialRef());
  }
}

void SystemDamageVehicle::resetForReuse() {
  time_collision = 0.0f;
  // Parts are reset before the early return because a car can have dented panels without being a
  // wreck.
  for (const Ref<ObjDanoVehicle>& part : Fragment)
    if (part) part->resetForReuse();
  if (!atvBroke_) return;
  atvBroke_ = false;
  setSlot(object(), MatColor, Normal.at(static_cast<std::size_t>(vehicle->_Color)));
  for (std::size_t i = 0; i < glass.size() && i < glassAsMade_.size(); ++i)
    if (glass[i] && glassAsMade_[i]) setSlot(*glass[i], 0, glassAsMade_[i]);
}

void SystemDamageVehicle::onStart() {
  setSlot(object(), MatColor, Normal.at(static_cast<std::size_t>(vehicle->_Color)));
  if (SceneObject* cam = scene().mainCamera()) Impulse_ = cam->get<ShakeSource>();
}

// AI cars count as fast enough whatever their speed.
void SystemDamageVehicle::onFrame() {
  time_collision += Time::deltaTime();
  MyVelocity = vehicle->IA ? 2.0f : rb->velocity.magnitude();
  if (Fragment.size() >= WreckParts) wreckTest();
}

// The ground keeps the one-second wait running.
void SystemDamageVehicle::onCollision(const Collision& collision) {
  // Both tests are strict. A clock set to -2 has to gain more than three seconds before a
  // collision counts again.
  if (time_collision <= CollisionWait || MyVelocity <= MinSpeed) return;
  const std::string& tag = collision.other ? collision.other->tag() : std::string();
  // These contacts leave before the clock is zeroed, so they don't use up the wait for a real
  // impact.
  if (tag == "corpse" || tag == "brakearea") return;
  if (tag != "chao") time_collision = 0;
  hitParts(still(collision));
}

// A collider without a body: it stands in the world and reports to no volume of ours.
const CollisionShape* SystemDamageVehicle::still(const Collision& collision) {
  const CollisionShape* other = collision.otherShape;
  return other && !other->attachedBody() ? other : nullptr;
}

void SystemDamageVehicle::hitParts(const CollisionShape* still) {
  for (const Ref<ObjDanoVehicle>& part : Fragment) {
    // A part qualifies by its trigger flag or, for a collider without a body, by overlapping
    // bounds. The null test must come before reaches, which takes a reference.
    if (!part || !(part->atv || (still && part->reaches(*still)))) continue;
    if (vehicle->ATV && Impulse_) Impulse_->generateImpulse(ShakeForce);
    // Dano has its own three-second wait, so a second collision after two seconds shakes and
    // sounds again but leaves the part's stage alone.
    part->Dano();
    playImpact();
  }
}

void SystemDamageVehicle::playImpact() {
  if (!som || !som->isActiveAndEnabled() || sons.empty()) return;
  som->clip = sons[static_cast<std::size_t>(Random::range(0, static_cast<int>(sons.size()) - 1))];
  som->play();
}

void SystemDamageVehicle::wreckTest() {
  if (atvBroke_) return;
  // An empty entry among the first four also ends the test, so it keeps the car from becoming a
  // wreck.
  for (int i = 0; i < WreckParts; ++i)
    if (!Fragment[static_cast<std::size_t>(i)] || Fragment[static_cast<std::size_t>(i)]->damage == 0) return;
  if (smoke) smoke->setActive(true);
  setSlot(object(), MatColor, Destroyed.at(static_cast<std::size_t>(vehicle->_Color)));
  for (const Ref<SceneObject>& g : glass)
    if (g) setSlot(*g, 0, MatGlassDestroyed);
  atvBroke_ = true;
}

int SystemDamageVehicle::damagedParts() const {
  int n = 0;
  for (const Ref<ObjDanoVehicle>& part : Fragment)
    if (part && part->damage > 0) ++n;
  return n;
}
