/*
 * Runs an attack state's lunge: entering sets the player's delay and restores the force, each
 * update pushes the animated object, and leaving sets atvCombo.
 */
#include "player/GetCombo.h"

#include "core/scene/SceneObject.h"
#include "player/Lunge.h"
#include "player/Player.h"

void GetCombo::onStateEnter(SceneObject& animated, AnimController&, const AnimStateInfo&) {
  if (Player* p = animated.get<Player>()) p->delay = delay;
  Lunge::restore(force, zeroForce_);
}

void GetCombo::onStateUpdate(SceneObject& animated, AnimController&, const AnimStateInfo&) {
  Lunge::step(animated, force);
}

void GetCombo::onStateExit(SceneObject& animated, AnimController&, const AnimStateInfo&) {
  if (Player* p = animated.get<Player>()) p->combat.atvCombo = true;
}
