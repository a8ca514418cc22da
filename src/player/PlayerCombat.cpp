#include "player/PlayerCombat.h"

#include <cmath>
#include <string>

#include "contracts/Damageable.h"
#include "core/anim/AnimController.h"
#include "core/input/Input.h"
#include "core/math/Mathf.h"
#include "core/physics/CharacterMover.h"
#include "core/scene/SceneObject.h"
#include "core/time/Time.h"
#include "player/Player.h"

void PlayerCombat::foughtWith(SceneObject& other) {
  // A blow lands on a limb: the fight is with the body it belongs to.
  SceneObject* body = &other;
  while (body->parent() && !body->get<Damageable>()) body = body->parent();
  opponent_ = body->get<Damageable>() ? body : &other;
  fightLeft_ = FightSeconds;
}

void PlayerCombat::countDown(float dt) {
  if (fightLeft_ > 0.0f) fightLeft_ = std::fmax(0.0f, fightLeft_ - dt);
}

// The fight goes on while the last blow is recent or the one fought is still after the
// player.
SceneObject* PlayerCombat::fightOpponent() const {
  if (!opponent_ || !opponent_->activeInHierarchy() || player_.driving || player_.life <= 0.0f) return nullptr;
  bool after = false;
  if (const Damageable* foe = opponent_->get<Damageable>()) {
    if (foe->defeated()) return nullptr;
    after = foe->attacking(player_.object());
  }
  if (fightLeft_ <= 0.0f && !after) return nullptr;
  if (Vec3::distance(opponent_->position(), player_.object().position()) > FightReach) return nullptr;
  return opponent_.get();
}

// The movers of the player and the townspeople do not push each other, so in a fight the
// player stands off the one it fights instead of stepping into their body.
void PlayerCombat::keepApartFromOpponent() {
  SceneObject* other = fightOpponent();
  if (!other) return;
  const SceneObject& self = player_.object();
  Vec3 away = self.position() - other->position();
  away.y = 0.0f;
  const float gap = away.magnitude();
  if (gap >= FightGap) return;
  const Vec3 dir = gap > 1e-4f ? away / gap : -self.forward();
  Player::CC->move(dir * (FightGap - gap));
}

// A tap counts while the click window is open; from the second attack on, each attack
// takes one tap until its state is left.
void PlayerCombat::OK_attack() {
  if (podeDARclick && atvCombo) {
    clicks += 1;
    if (combo > 1) atvCombo = false;
    podeDARclick = false;
  }
  if (clicks == 1) combo = 1;
  AtvAttack = true;
  timeCombo = 0.0f;
}

void PlayerCombat::systemCombo() {
  const float dt = Time::deltaTime();
  float stance = 0.0f;
  if (AtvAttack) {
    if (!podeDARclick) {
      timeBlockClick += dt;
      if (timeBlockClick > 1.3f) {  // the animation never reopened the window: give up the chain
        combo = 0;
        clicks = 0;
        podeDARclick = true;
        atvCombo = true;
        timeBlockClick = 0.0f;
      }
    }
    timeCombo += dt;
    if (timeCombo > 4.0f) {
      AtvAttack = false;
      timeCombo = 0.0f;
    }
    stance = 1.0f;
  }
  smothAttack = Mathf::lerp(smothAttack, stance, 0.2f);
  if (Input::getKeyDown("e")) OK_attack();
}

void PlayerCombat::autorizarClick() { podeDARclick = true; }

void PlayerCombat::verificarCOMBO() {
  atvCombo = false;
  const AnimStateInfo playing = player_.ani->getCurrentState(0);
  auto endChain = [this] {
    podeDARclick = true;
    clicks = 0;
    combo = 0;
  };
  auto goOn = [this](int next) {
    combo = next;
    podeDARclick = true;
  };
  for (int n = 1; n <= 3; ++n) {
    if (!playing.is("Attack" + std::to_string(n))) continue;
    if (clicks == n)
      endChain();
    else if (clicks > n)
      goOn(n + 1);
    return;
  }
  if (playing.is("Attack4")) endChain();
}

void PlayerCombat::ActivateDamage(int value) {
  Ref<SceneObject>* volume = value == 1   ? &player_.objectDamageRightHand
                             : value == 2 ? &player_.objectDamageRightFoot
                             : value == 3 ? &player_.objectDamageLefttHand
                                          : nullptr;
  if (volume && *volume) (*volume)->setActive(true);
}

void PlayerCombat::DisableDamage() {
  for (Ref<SceneObject>* volume :
       {&player_.objectDamageRightHand, &player_.objectDamageLefttHand, &player_.objectDamageRightFoot})
    if (*volume) (*volume)->setActive(false);
}
