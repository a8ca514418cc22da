#pragma once
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/math/Vec3.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class Pool;
class Scene;
class SceneObject;
class Vehicle;

// Puts a fixed traffic on the road: AI cars and buses from the pools, each on a lane
// point heading for the next one, before the first frame when `atStart` is set, or on
// the "placeStartTraffic" debug command. It also answers "placeAiCar", which puts one
// more pooled AI car on a lane, and "clearAiCars", which puts the AI cars back in their
// pools. Cars placed here stay (`NoDown`) wherever the camera goes.
class TrafficStart : public Component {
 public:
  int cars = 12;                             // AI cars from the vehicle pool
  int buses = 1;                             // buses from the bus pool
  bool atStart = true;                       // place them before the first frame
  std::vector<Ref<SceneObject>> carPoints;   // lane points to start cars on, best first
  std::vector<Ref<SceneObject>> busPoints;   // points of the bus ring, in driving order
  std::vector<Ref<SceneObject>> lanePoints;  // every lane point, for the debug command
  // Seats a driver figure in a car that an AI now drives; the crowd's drivers take over here.
  std::function<void(Vehicle&)> seatDriver;
  // Pools of full cars to take from; empty: the main camera's car and bus pools.
  Ref<Pool> fullCarPool, fullBusPool;

  // Takes a pooled car and sets it on the lane at `point`, heading for the next point.
  // Empty when the pool has no free car.
  Vehicle* placeOnLane(Pool& pool, SceneObject& point);
  // The AI cars this component put on the road, in order.
  const std::vector<Ref<Vehicle>>& placed() const { return placed_; }

  void onStart() override;
  void onDestroy() override;

 private:
  void placeStartTraffic();
  std::string placeAiCar(const nlohmann::json& args);
  std::string clearAiCars();
  Pool* carPoolOf(const Scene& scene) const;
  Pool* busPoolOf(const Scene& scene) const;
  SceneObject* nearestLanePoint(const Vec3& at, float heading, bool useHeading) const;

  std::vector<Ref<Vehicle>> placed_;
};
