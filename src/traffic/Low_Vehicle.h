#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/physics/RayHit.h"
#include "core/render/MaterialRef.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"
#include "traffic/seta.h"

class LowTrafficGrid;
class MeshVisual;
class SceneObject;
class Vehicle;

// A low-detail traffic car or bus: one mesh that slides along the lane points by itself,
// with no physics, while the camera sees it from afar. Coming closer than 30 m or
// leaving the view it goes back to its pool and, while at most eight full cars are
// about, a full car takes its place.
class Low_Vehicle : public Component {
 public:
  int IntFarol = 1;   // headlamp slot of the material list
  int IntLant = 2;    // tail-lamp slot
  int IntColor = 0;   // body paint slot
  int _Color = 0;     // paint index in Colors, handed to the full car
  std::vector<MaterialRef> Colors;
  bool atv = true;    // drives; false: parked
  MaterialRef FarolON, LanternagemON, Black;
  std::string PrefVehicle;  // name of the full car under "Cars/"
  float TargetDistance = 0.0f;
  float speed = 9.0f;       // m/s
  Ref<SceneObject> target;  // the lane point it drives to
  bool atvStopTraffic = false;
  seta _1{0.9f, 2.6f, 6.0f}, _2{-0.9f, 2.6f, 6.0f};
  // m of its rays' reach that another low-detail car heading its way holds it at: far cars
  // queue closer than they keep from a full car, a person or a wall, so a light lets more
  // of them through, while a full car made behind a standing one still has room.
  float queueReach = 6.0f;
  // m above its origin (on the road) its rays run: at the height of a full car's body, which
  // stands on its wheels clear of the road, so a ray along the road would pass under it.
  float rayHeight = 0.0f;
  float width = 1.8f, length = 4.3f;  // m: the footprint other cars' rays and the spawners see
  float fullCarLift = 0.55f;  // m the full car starts above this car's origin, so its springs take it

  // Content's finishing of a full car made here (paint, the HUD's door button).
  static inline std::function<void(Vehicle&)> prepareFullCar;

  float distanceToCamera() const { return distance_; }
  // It drove on this frame: not parked, held at a red point or behind something.
  bool moving() const { return moving_; }
  // Held at a red point, or in the queue of low-detail cars behind one that is (as it
  // stood when this car last looked ahead).
  bool waitingAtRed() const { return atvStopTraffic || queuedAtRed_; }
  // Turns the full car `car` was made from back into this car, parked or driving.
  void takeOverFrom(const Vehicle& car);

  void onCreate() override;
  void onStart() override;
  void onFrame() override;

 private:
  bool blocked();
  void Movement();
  void chooseNextTarget();
  void showLampsAndPaint();
  void InstanceCar();
  int randomColor() const;

  Ref<MeshVisual> rend_;
  std::vector<MaterialRef> Mats_;
  float distance_ = 0.0f;
  Ref<SceneObject> transCamera_;
  Ref<LowTrafficGrid> others_;  // where the other low-detail cars are
  RayHit hit_;
  bool moving_ = false;
  bool queuedAtRed_ = false;
  float laneHeight_ = 0.0f;  // m: its height on the lane when it last handed over
  std::string fullPath_;  // the full car's template path, kept so a hand-over makes no string
};
