#include "player/ForceDamage.h"

#include "player/InputManager.h"
#include "player/Lunge.h"
#include "player/Player.h"

void ForceDamage::onStateEnter(SceneObject&, AnimController&, const AnimStateInfo&) { Lunge::restore(force, zeroForce_); }

// The hub's player is the one the camera follows, whoever carries the state.
void ForceDamage::onStateUpdate(SceneObject&, AnimController&, const AnimStateInfo&) {
  if (InputManager::player) Lunge::step(InputManager::player->object(), force);
}
