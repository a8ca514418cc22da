/*
 * Recomputes the object's position every frame; without a target it stays where it is.
 */
#include "world/GetPosition.h"

#include "core/scene/SceneObject.h"

void GetPosition::onFrame() {
  if (!target) return;
  object().setPosition(target->position() + target->up() * dif);
}
