/*
 * Places, turns and scales the guide arrow each frame once the player is found; the player is
 * looked up again while the reference is empty.
 */
#include "missions/SystemArrow.h"

#include "core/math/Quat.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "player/InputManager.h"

bool SystemArrow::findPlayer() {
  if (player_) return true;
  if (SceneObject* cam = scene().mainCamera())
    if (InputManager* hub = cam->get<InputManager>())
      if (hub->_Player) player_ = hub->_Player;
  return static_cast<bool>(player_);
}

void SystemArrow::onFrame() {
  if (!findPlayer()) return;
  distance_ = Vec3::distance(object().position(), player_->position());
  if (!target) return;
  object().setPosition(target->position());
  const Vec3 toPlayer = player_->position() - seta->position();
  // Practically on top of the player there is no usable direction, so the model keeps its last
  // rotation.
  if (toPlayer.sqrMagnitude() > 1e-6f) seta->setRotation(Quat::lookRotation(toPlayer.normalized(), Vec3::up()));
  // At 15 units the scale is 3 by 5 by 5.
  seta->setLocalScale({distance_ / 5.0f, distance_ / 3.0f, distance_ / 3.0f});
}
