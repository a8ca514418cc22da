#pragma once
#include <string>

class CollisionShape;
class Vehicle;

// What the car sensors make of a collider that touches them.
namespace SensorTags {
// Dead bodies and colliders marked as no obstacle never count.
bool countsAsObstacle(const CollisionShape& other);
// A person: the player's body or a full pedestrian.
bool isPerson(const std::string& tag);
// The car the collider belongs to: a car's colliders sit on its root or on a child of it.
Vehicle* carOf(const CollisionShape& other);
}  // namespace SensorTags
