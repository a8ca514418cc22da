#include "traffic/SensorTags.h"

#include "core/physics/CollisionShape.h"
#include "core/scene/SceneObject.h"
#include "vehicles/Vehicle.h"

namespace SensorTags {

// Other volumes (brake areas, door points, ledges, the map's edge) are not solid.
bool countsAsObstacle(const CollisionShape& other) {
  if (other.isTrigger) return false;
  const std::string& tag = other.object().tag();
  return tag != "corpse" && tag != "FalseCollision";
}

// A far walker ("NpcLow") in a car's path is somebody too: the car waits and honks, as
// for a full pedestrian, instead of backing away from it as from a wall.
bool isPerson(const std::string& tag) { return tag == "Body" || tag == "NPC" || tag == "NpcLow"; }

Vehicle* carOf(const CollisionShape& other) {
  SceneObject& o = other.object();
  if (Vehicle* v = o.get<Vehicle>()) return v;
  return o.parent() ? o.parent()->get<Vehicle>() : nullptr;
}

}  // namespace SensorTags
