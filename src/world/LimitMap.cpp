#include "world/LimitMap.h"

#include "contracts/RoadCar.h"
#include "core/physics/CollisionShape.h"
#include "core/scene/SceneObject.h"
#include "core/physics/RigidBody.h"
#include "player/InputManager.h"
#include "player/Player.h"

namespace {
constexpr float CarLift = 5.0f;  // m above PosZero, so the car drops onto its wheels
}

void LimitMap::onTriggerEnter(CollisionShape& other) {
  SceneObject& entering = other.object();
  if (entering.get<Player>()) entering.setPosition(PosZero);
  bringBackDrivenCar(entering);
}

// The car the player drives goes back 5 above PosZero, the player in its seat with it.
void LimitMap::bringBackDrivenCar(SceneObject& entering) {
  Player* player = InputManager::player.get();
  RoadCar* car = entering.get<RoadCar>();
  if (!player || !car || car->driver() != &player->object()) return;
  entering.setPosition(PosZero + Vec3{0, CarLift, 0});
  car->halt();
}
