/*
 * Takes its pose from the main camera alone: the player only decides whether it runs, the height
 * is fixed at 0 and only the yaw is copied.
 */
#include "player/miniCAM.h"

#include "core/math/Quat.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "player/InputManager.h"
#include "player/Player.h"

void miniCAM::onLateFrame() {
  if (InputManager::player && !player) player = &InputManager::player->object();
  if (!player) return;
  SceneObject* main = scene().mainCamera();
  if (!main) return;
  lol_ = main->position() - main->forward() * dist;
  object().setPositionAndRotation({lol_.x, 0.0f, lol_.z}, Quat::euler(0.0f, main->eulerAngles().y, 0.0f));
}
