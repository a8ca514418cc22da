/*
 * Shifts the player off the ledge as the climb state ends, then clears the climbing and hanging
 * flags.
 */
#include "player/PutPosition.h"

#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "player/InputManager.h"
#include "player/Player.h"

void PutPosition::onStateExit(SceneObject& animated, AnimController&, const AnimStateInfo&) {
  SceneObject* camera = animated.scene().mainCamera();
  InputManager* hub = camera ? camera->get<InputManager>() : nullptr;
  if (!hub || !hub->_Player) return;
  SceneObject& body = *hub->_Player;
  // Offsets follow the body's own axes: by default 0.7 m up and 0.9 m forward, whichever way it
  // faces.
  body.setPosition(body.position() + body.right() * rect.x + body.up() * rect.y + body.forward() * rect.z);
  if (Player* p = body.get<Player>()) p->MoveUp = false;
  Player::Hold = false;
}
