/*
 * Sets the mover's radius once on entry, through a static call.
 */
#include "player/PlayerScaleCollision.h"

#include "player/Player.h"

void PlayerScaleCollision::onStateEnter(SceneObject&, AnimController&, const AnimStateInfo&) {
  Player::ScaleCollision(scale);
}
