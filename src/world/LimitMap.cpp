#include "world/LimitMap.h"

#include "core/physics/CollisionShape.h"
#include "core/scene/SceneObject.h"
#include "player/Player.h"

void LimitMap::onTriggerEnter(CollisionShape& other) {
  SceneObject& entering = other.object();
  if (entering.get<Player>()) entering.setPosition(PosZero);
  bringBackDrivenCar(entering);
}

// The car the player drives goes back 5 above PosZero; cars come with the driving model.
void LimitMap::bringBackDrivenCar(SceneObject& entering) {}
