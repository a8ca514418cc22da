#pragma once
#include "core/scene/Ref.h"

class Player;
class SceneObject;

// The player's fight: taps into combos (the attack clips' events open and check the
// chain), the limbs' hit volumes, the blows landed, and who the player fights now.
class PlayerCombat {
 public:
  explicit PlayerCombat(Player& player) : player_(player) {}

  int clicks = 0;
  int combo = 0;
  bool atvCombo = true;
  bool AtvAttack = false;
  bool podeDARclick = true;
  float smothAttack = 0.0f;
  float timeCombo = 0.0f;
  float timeBlockClick = 0.0f;

  static constexpr float FightSeconds = 4.0f;  // a fight lasts this long after its last blow
  static constexpr float FightGap = 0.85f;     // m the fighters' centres keep apart: a fist still reaches
  static constexpr float FightReach = 7.0f;    // m beyond which a fight is over

  void OK_attack();
  void systemCombo();  // the combo step of the frame
  void autorizarClick();
  void verificarCOMBO();
  void ActivateDamage(int value);  // 1 right hand, 2 right foot, 3 left hand
  void DisableDamage();

  void countBlow() { ++attacks_; }
  int attacks() const { return attacks_; }
  // A blow given or taken starts (or keeps up) a fight with that one for a few seconds.
  void foughtWith(SceneObject& other);
  // Who the player fights now: alive, near and struck or striking lately; else null.
  SceneObject* fightOpponent() const;
  void countDown(float dt);
  // The movers do not push each other: in a fight the player stands off the one it fights.
  void keepApartFromOpponent();

 private:
  Player& player_;
  int attacks_ = 0;  // blows landed so far
  Ref<SceneObject> opponent_;
  float fightLeft_ = 0.0f;  // s the fight goes on without another blow
};
