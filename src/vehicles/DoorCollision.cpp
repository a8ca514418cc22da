#include "vehicles/DoorCollision.h"

#include "core/physics/CollisionShape.h"
#include "core/scene/SceneObject.h"

bool DoorCollision::blocks(const SceneObject& o) const {
  if (o.tag() == "FalseCollision" || o.tag() == "Body" || o.tag() == "corpse") return false;
  return &o != vehicle.get();
}

void DoorCollision::onTriggerStay(CollisionShape& other) {
  SceneObject& o = other.object();
  if (!blocks(o)) return;
  atv = true;
  ex = &o;
}

// Any blocker leaving clears the flag; one still inside sets it again on its next stay.
void DoorCollision::onTriggerExit(CollisionShape& other) {
  if (!blocks(other.object())) return;
  ex = nullptr;
  atv = false;
}
