/*
 * Helpers without state of their own: the flags, timers and fade colour they change belong to the
 * caller, who passes them by reference and must keep them between calls.
 */
#include "pedestrians/NpcSteps.h"

#include "core/anim/AnimController.h"
#include "core/audio/AudioChannel.h"
#include "core/physics/CollisionShape.h"
#include "core/physics/RigidBody.h"
#include "core/scene/SceneObject.h"
#include "vehicles/SystemDoor.h"
#include "vehicles/Vehicle.h"
#include "player/EffectPool.h"

namespace NpcSteps {

// aleDamage holds the reaction played last, and anything but 2 leads to "Damage2": starting from 0
// the order is Damage2, Damage1, Damage2.
void playHitReaction(AnimController& ani, int& aleDamage) {
  if (aleDamage == 2) {
    ani.play("Damage1");
    aleDamage = 1;
  } else {
    ani.play("Damage2");
    aleDamage = 2;
  }
}

void cry(AudioChannel* S, const SoundClipPtr& clip) {
  if (!S) return;
  S->clip = clip;
  S->play();
}

void setBoneShapes(const std::vector<Ref<RigidBody>>& bones, bool enabled) {
  for (const Ref<RigidBody>& bone : bones)
    if (bone)
      if (auto* shape = bone->object().get<CollisionShape>()) shape->setEnabled(enabled);
}

void setBoneTriggers(const std::vector<Ref<RigidBody>>& bones, bool triggers) {
  for (const Ref<RigidBody>& bone : bones)
    if (bone)
      if (auto* shape = bone->object().get<CollisionShape>()) shape->isTrigger = triggers;
}

void setBonesKinematic(const std::vector<Ref<RigidBody>>& bones, bool kinematic) {
  for (const Ref<RigidBody>& bone : bones)
    if (bone) bone->isKinematic = kinematic;
}

void dropRagdoll(const std::vector<Ref<RigidBody>>& bones) {
  setBonesKinematic(bones, false);
  setBoneTriggers(bones, false);
  // Shapes come on last, when they are already solid, so none is live as a trigger in between.
  setBoneShapes(bones, true);
}

void spreadFear(SceneObject& body, bool& FearDead) {
  // The flag stays set until the caller clears it, which a reused body needs before its next
  // death.
  if (FearDead) return;
  EffectPool::play(body.scene(), "Fear", body.position(), body.rotation());
  FearDead = true;
}

Corpse ageCorpse(float& timeDead, Rgba& corLow, float dt) {
  timeDead += dt;
  if (timeDead > 6.0f && timeDead < 6.5f) corLow.a = 1.0f;
  if (timeDead <= 7.0f) return Corpse::lying;
  // At half a unit per second from 1.0 at 7 s, the simple mesh is clear at about 9 s, a second
  // before the corpse counts as gone.
  corLow.a -= 0.5f * dt;
  return timeDead > 10.0f ? Corpse::gone : Corpse::fading;
}

void handOverCar(SceneObject* vehicle) {
  if (!vehicle) return;
  if (SystemDoor* d = vehicle->get<SystemDoor>()) d->Out_door(true);
  if (Vehicle* car = vehicle->get<Vehicle>()) car->IA = false;
}

}  // namespace NpcSteps
