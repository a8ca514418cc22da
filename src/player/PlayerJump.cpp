/*
 * Times the stay in the state and sets the player's vertical speed once `limt` has passed.
 */
#include "player/PlayerJump.h"

#include "core/time/Time.h"
#include "player/Player.h"

void PlayerJump::onStateUpdate(SceneObject&, AnimController&, const AnimStateInfo&) {
  time += Time::deltaTime();
  if (atv || time <= limt) return;
  Player::_JumpImpulse(impulse, true);
  atv = true;
}

// Rearms the hook; otherwise the next visit would give no impulse.
void PlayerJump::onStateExit(SceneObject&, AnimController&, const AnimStateInfo&) {
  atv = false;
  time = 0.0f;
}
