#include "world/light.h"

#include "core/physics/CollisionShape.h"
#include "core/render/LightSource.h"
#include "core/scene/SceneObject.h"
#include "player/Player.h"

// Pedestrians and cars pass through the zone without touching the light.
void light::onTriggerEnter(CollisionShape& other) {
  if (!other.object().get<Player>()) return;
  LightSource& shared = *light_;
  shared.cookie = cookie;
  shared.cookieSize = static_cast<float>(size);
  shared.object().setPositionAndRotation(object().position(), object().rotation());
}
