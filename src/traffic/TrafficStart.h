#pragma once
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/math/Vec3.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class Pool;
class SceneObject;
class Vehicle;

// Puts the city's first traffic on the road before the first frame: AI cars and buses
// from the pools, each on a lane point heading for the next one. It also answers the
// "placeAiCar" debug command, which puts one more pooled AI car on a lane, and
// "clearAiCars", which puts the AI cars back in their pools.
class TrafficStart : public Component {
 public:
  int cars = 12;                             // AI cars from the vehicle pool
  int buses = 1;                             // buses from the bus pool
  std::vector<Ref<SceneObject>> carPoints;   // lane points to start cars on, best first
  std::vector<Ref<SceneObject>> busPoints;   // points of the bus ring, in driving order
  std::vector<Ref<SceneObject>> lanePoints;  // every lane point, for the debug command
  // Seats a driver figure in a car that an AI now drives; the crowd's drivers take over here.
  std::function<void(Vehicle&)> seatDriver;

  // Takes a pooled car and sets it on the lane at `point`, heading for the next point.
  // Empty when the pool has no free car.
  Vehicle* placeOnLane(Pool& pool, SceneObject& point);
  // The AI cars this component put on the road, in order.
  const std::vector<Ref<Vehicle>>& placed() const { return placed_; }

  void onStart() override;
  void onDestroy() override;

 private:
  std::string placeAiCar(const nlohmann::json& args);
  std::string clearAiCars();
  SceneObject* nearestLanePoint(const Vec3& at, float heading, bool useHeading) const;

  std::vector<Ref<Vehicle>> placed_;
};
