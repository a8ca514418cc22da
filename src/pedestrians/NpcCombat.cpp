/*
 * Drives a close fight with timers and flags: decide() picks a move once the pause is over,
 * Forward_combat() turns the step flags into the stepping value, and SystemAttack() times the
 * strike. A strike clears both step flags, so the value then drifts back toward rest.
 */
#include "pedestrians/NpcCombat.h"

#include "core/anim/AnimController.h"
#include "core/time/Random.h"

void NpcCombat::setParameters(AnimController& ani) const {
  ani.setFloat("combat_forward", forward_combat);
  ani.setBool("atv_attack", atv_attack);
  ani.setInteger("ale_attack", ale_attack);
}

void NpcCombat::reset() {
  forward_combat = 0.0f;
  stepsInVain = 0;
  time_combat = 0.0f;
  atv_attack = false;
}

void NpcCombat::Forward_combat(float rate, float dt) {
  const float step = rate * dt;
  if (atv_forwardCombat) {
    if (forward_combat < 1.2f) forward_combat += step;
    // Dropping the flag starts the return in the same call: with a step of 0.25 from 0, the fourth
    // call reaches 1.0 and ends at 0.75.
    if (forward_combat >= 1.0f) atv_forwardCombat = false;
  }
  if (atv_backCombat) {
    if (forward_combat > -1.2f) forward_combat -= step;
    if (forward_combat <= -1.0f) atv_backCombat = false;
  }
  if (!atv_forwardCombat && !atv_backCombat) {
    if (forward_combat > 0.0f) forward_combat -= step;
    if (forward_combat < 0.0f) forward_combat += step;
  }
}

void NpcCombat::SystemAttack(float dt) {
  if (!atv_attack) return;
  atv_forwardCombat = false;
  atv_backCombat = false;
  time_attack += dt;
  if (time_attack > 1.0f) {
    atv_attack = false;
    time_attack = 0.0f;
  }
}

bool NpcCombat::decide(float distanceEnemy, float time_damage, float dt) {
  const bool idle = !atv_attack && time_damage <= 0.0f;
  if (idle && !atv_forwardCombat && !atv_backCombat) time_combat += dt;
  // A strike or hit stun holds the decision back but keeps the pause counted so far.
  if (time_combat <= ale_combat || !idle) return false;
  bool strikes = false;
  if (distanceEnemy > StepInRange) {
    atv_forwardCombat = true;
    ++stepsInVain;
  } else if (Random::range(1, 100) > 24) {
    // Draws of 25 to 100 land here, 76 in 100; the rest step back.
    ale_attack = Random::range(1, 2);
    atv_attack = true;
    strikes = true;
  } else {
    atv_backCombat = true;
  }
  if (distanceEnemy <= StepInRange) stepsInVain = 0;
  ale_combat = Random::range(0.0f, 2.0f);
  time_combat = 0.0f;
  return strikes;
}
