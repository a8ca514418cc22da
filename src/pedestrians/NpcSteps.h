#pragma once
#include <vector>

#include "core/audio/SoundClip.h"
#include "core/math/Rgba.h"
#include "core/scene/Ref.h"

class AnimController;
class AudioChannel;
class RigidBody;
class SceneObject;

// Steps the townsperson and the enemy take the same way: hit reactions, cries, the
// ragdoll's bones, the fright and fade of a death, and handing a car to the player.
namespace NpcSteps {

// The two hit reactions take turns: "Damage1" after "Damage2" and the other way round.
void playHitReaction(AnimController& ani, int& aleDamage);
void cry(AudioChannel* S, const SoundClipPtr& clip);

void setBoneShapes(const std::vector<Ref<RigidBody>>& bones, bool enabled);
void setBoneTriggers(const std::vector<Ref<RigidBody>>& bones, bool triggers);
void setBonesKinematic(const std::vector<Ref<RigidBody>>& bones, bool kinematic);
// The bones fall under physics: bodies free, shapes solid and on.
void dropRagdoll(const std::vector<Ref<RigidBody>>& bones);

// Once per death, a "Fear" emitter where the body lies frightens those around.
void spreadFear(SceneObject& body, bool& FearDead);

// What a corpse shows after `timeDead` seconds: the body lies for six, the detailed mesh
// goes at seven while the simple one fades out, and at ten it is gone.
enum class Corpse { lying, fading, gone };
Corpse ageCorpse(float& timeDead, Rgba& corLow, float dt);

// A walker being attacked backs off before fleeing.
template <class Npc>
void alertVictim(Npc* victim, SceneObject& attacker) {
  if (!victim || victim->Myemotion != Npc::emotion::walking) return;
  victim->MyEnemy = &attacker;
  victim->atv_Alert = true;
}

// The player takes the car this NPC sits in: its door opens and it stops driving itself.
void handOverCar(SceneObject* vehicle);

}  // namespace NpcSteps
