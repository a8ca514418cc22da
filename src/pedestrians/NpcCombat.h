#pragma once

class AnimController;

// The close fight of the game's full NPCs (the townsperson and the enemy): the stepping
// value the animation blends as "combat_forward", the pause before each move, the choice
// of stepping in, striking or stepping back, and the one-second strike. Each fighter owns
// one and moves its own body by the stepping value.
class NpcCombat {
 public:
  float time_combat = 0.0f;  // s idle since the last move
  float time_attack = 0.0f;  // s into the strike
  float ale_combat = 0.0f;   // s of pause before the next move
  float forward_combat = 0.0f;
  bool atv_attack = false;
  int ale_attack = 0;  // which strike, 1 or 2
  bool atv_forwardCombat = false;
  bool atv_backCombat = false;
  int stepsInVain = 0;  // step-ins in a row that left the foe out of reach

  static constexpr float StepInRange = 1.3f;  // m beyond which a fighter steps in rather than striking

  // "combat_forward", "atv_attack" and "ale_attack".
  void setParameters(AnimController& ani) const;
  // A hit breaks off whatever move was under way.
  void reset();
  // Moves the stepping value toward a step in or out, or back to rest, by `rate` per second.
  void Forward_combat(float rate, float dt);
  // A strike lasts one second and ends any step.
  void SystemAttack(float dt);
  // Counts the pause while idle and, once it is over, picks the next move; true when a
  // strike starts.
  bool decide(float distanceEnemy, float time_damage, float dt);
  // Stepping in keeps failing (someone stands in the way): the fighter must go round.
  bool stalled() const { return stepsInVain >= StepsBeforeGoingRound; }
  static constexpr int StepsBeforeGoingRound = 3;
};
