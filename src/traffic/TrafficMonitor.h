#pragma once
#include <vector>

#include <nlohmann/json.hpp>

#include "core/math/Vec3.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class SceneObject;
class TrafficStart;
class Vehicle;

// Watches the AI cars that the start traffic put on the road, for the run report: how
// many drive, which have been stuck, how far any strayed from its lane, how they wait at
// red lights, and what the junction nearest the player shows.
class TrafficMonitor : public Component {
 public:
  Ref<TrafficStart> start;  // whose cars to watch
  float stuckAfter = 40.0f;     // s without moving 1 m, not held, that make a car stuck
  float samplePeriod = 0.25f;   // s between looks at the cars

  int cars() const;
  int stuck() const;
  float offLane() const { return offLane_; }
  nlohmann::json light() const;
  nlohmann::json waits() const;
  int busPoints() const { return busPoints_; }

  void onStart() override;
  void onFrame() override;
  void onDestroy() override;

 private:
  struct Watch {
    Ref<Vehicle> car;
    Ref<SceneObject> from, to;  // the last two waypoints: the lane the car is on
    Vec3 anchor;                // where it stood when it last moved 1 m or was held
    float anchorTime = 0.0f;
    bool held = false;          // standing at a red light
    bool stuck = false;
  };
  void sample();
  void follow(Watch& w, float now);
  void measureLane(Watch& w);
  void registerProbes();

  std::vector<Watch> watches_;
  float nextSample_ = 0.0f;
  float offLane_ = 0.0f;        // m, the farthest a car has been from its lane line
  float farthestWait_ = 0.0f;   // m, the farthest a car stood from the point a red light held it at
  int heldNow_ = 0;
  int released_ = 0;            // cars that went on after waiting at red
  int busPoints_ = 0;           // waypoints the buses have reached
};
