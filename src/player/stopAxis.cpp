/*
 * Withdraws the player's movement permissions on entry and grants them on exit, both through
 * setPermissions.
 */
#include "player/stopAxis.h"

#include "core/physics/CollisionShape.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "player/InputManager.h"
#include "player/Player.h"

void stopAxis::onTriggerEnter(CollisionShape& other) { setPermissions(other, false); }

void stopAxis::onTriggerExit(CollisionShape& other) { setPermissions(other, true); }

// Only the flags set on this volume change; the others stay as they are.
void stopAxis::setPermissions(CollisionShape& other, bool allowed) {
  SceneObject* camera = scene().mainCamera();
  if (!camera) return;
  InputManager* hub = camera->get<InputManager>();
  // Other objects can enter the volume too, so only the one that the main camera's hub holds as
  // its player gets past here.
  if (!hub || !hub->_Player || &other.object() != hub->_Player.get()) return;
  Player& p = *InputManager::player;
  if (left) p.left = allowed;
  if (right) p.right = allowed;
  if (up) p.up = allowed;
}
