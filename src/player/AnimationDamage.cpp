/*
 * Acts on the registered player rather than the animated object, and does nothing without one.
 */
#include "player/AnimationDamage.h"

#include "player/InputManager.h"
#include "player/Player.h"

void AnimationDamage::onStateExit(SceneObject&, AnimController&, const AnimStateInfo&) {
  if (InputManager::player) InputManager::player->DisableDamage();
}
