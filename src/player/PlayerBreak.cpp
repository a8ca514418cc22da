/*
 * Entering the state overwrites both countdowns, so a longer hold already running is shortened to
 * `time`.
 */
#include "player/PlayerBreak.h"

#include "player/InputManager.h"
#include "player/Player.h"

void PlayerBreak::onStateEnter(SceneObject&, AnimController&, const AnimStateInfo&) {
  if (!InputManager::player) return;
  InputManager::player->delay = time;
  InputManager::player->delay_giro = time;
}
