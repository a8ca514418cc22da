// The player's fight: taking hits, taps into combos, the limbs' hit volumes.
#include "player/Player.h"

#include <cmath>
#include <string>

#include "core/DebugCommands.h"
#include "core/ReportProbes.h"
#include "core/anim/AnimController.h"
#include "core/camera/OrbitCamera.h"
#include "core/anim/ClipEvent.h"
#include "core/camera/ShakeSource.h"
#include "core/input/Input.h"
#include "core/math/Mathf.h"
#include "core/math/Nearest.h"
#include "core/math/Quat.h"
#include "core/physics/CharacterMover.h"
#include "core/physics/CollisionShape.h"
#include "core/physics/Physics.h"
#include "core/physics/QueryFilter.h"
#include "core/physics/RayHit.h"
#include "core/physics/RigidBody.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/time/Time.h"
#include "core/ui/UiImage.h"
#include "player/InputManager.h"
#include "player/SystemCamera.h"

// In a seat the player is neither struck nor run over.
HitResult Player::takeHit(SceneObject& attacker, float value, DamageKind) {
  if (driving) return HitResult::Missed;
  Damage(attacker, value);
  return HitResult::Landed;
}

void Player::Damage(SceneObject& Enemy, float value) {
  if (Impulse_) Impulse_->generateImpulse(40.0f);
  // A hit never splits: protection may go below 0 and the rest of that hit is lost.
  if (protection > 0.0f)
    protection -= value;
  else
    life -= value;
  delay = 1.0f;
  delay_giro = 1.0f;
  if (ani) {
    if (aleDamage_ == 2) {
      ani->play("Damage1");
      aleDamage_ = 1;
    } else {
      ani->play("Damage2");
      aleDamage_ = 2;
    }
  } else {
    aleDamage_ = aleDamage_ == 2 ? 1 : 2;
  }
  force_ = 5.0f;
  faceToward(Enemy.position());
  if (&Enemy != &object()) foughtWith(Enemy);
}

void Player::foughtWith(SceneObject& other) {
  // A blow lands on a limb: the fight is with the body it belongs to.
  SceneObject* body = &other;
  while (body->parent() && !body->get<Damageable>()) body = body->parent();
  opponent_ = body->get<Damageable>() ? body : &other;
  fightLeft_ = FightSeconds;
}

// The fight goes on while the last blow is recent or the one fought is still after the
// player.
SceneObject* Player::fightOpponent() const {
  if (!opponent_ || !opponent_->activeInHierarchy() || driving || life <= 0.0f) return nullptr;
  bool after = false;
  if (const Damageable* foe = opponent_->get<Damageable>()) {
    if (foe->defeated()) return nullptr;
    after = foe->attacking(object());
  }
  if (fightLeft_ <= 0.0f && !after) return nullptr;
  if (Vec3::distance(opponent_->position(), object().position()) > FightReach) return nullptr;
  return opponent_.get();
}

// The movers of the player and the townspeople do not push each other, so in a fight the
// player stands off the one it fights instead of stepping into their body.
void Player::keepApartFromOpponent() {
  SceneObject* other = fightOpponent();
  if (!other) return;
  Vec3 away = object().position() - other->position();
  away.y = 0.0f;
  const float gap = away.magnitude();
  if (gap >= FightGap) return;
  const Vec3 dir = gap > 1e-4f ? away / gap : -object().forward();
  CC->move(dir * (FightGap - gap));
}

void Player::faceToward(const Vec3& point) {
  Vec3 flat = point - object().position();
  flat.y = 0.0f;
  if (flat.sqrMagnitude() > Mathf::Epsilon) object().setRotation(Quat::lookRotation(flat));
}

// A tap counts while the click window is open; from the second attack on, each attack
// takes one tap until its state is left.
void Player::OK_attack() {
  if (podeDARclick && atvCombo) {
    clicks += 1;
    if (combo > 1) atvCombo = false;
    podeDARclick = false;
  }
  if (clicks == 1) combo = 1;
  AtvAttack = true;
  timeCombo = 0.0f;
}

void Player::systemCombo() {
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

void Player::autorizarClick() { podeDARclick = true; }

void Player::verificarCOMBO() {
  atvCombo = false;
  const AnimStateInfo playing = ani->getCurrentState(0);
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

void Player::ActivateDamage(int value) {
  Ref<SceneObject>* volume = value == 1   ? &objectDamageRightHand
                             : value == 2 ? &objectDamageRightFoot
                             : value == 3 ? &objectDamageLefttHand
                                          : nullptr;
  if (volume && *volume) (*volume)->setActive(true);
}

void Player::DisableDamage() {
  for (Ref<SceneObject>* volume : {&objectDamageRightHand, &objectDamageLefttHand, &objectDamageRightFoot})
    if (*volume) (*volume)->setActive(false);
}
