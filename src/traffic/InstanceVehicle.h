#pragma once
#include "core/scene/Ref.h"
#include "traffic/Spawner.h"

class LowTrafficGrid;
class Pool;
class SceneObject;

// A traffic spawner on a lane point: while the camera looks toward it from 50 to 250 m
// away it now and then puts a low-detail car (or, on a bus spawner, a bus) from its pool
// on the lane. A parked spawner puts a standing car on its parking place instead, and
// only while the car it put there last has gone. The spawner index visits it.
class InstanceVehicle : public Spawner {
 public:
  bool ATV = true;     // the spawner works
  bool bus = false;    // may also place buses
  bool parked = false; // places parked cars: no lane test, the car does not drive
  float distance = 0.0f;  // m to the camera, last frame it was in view
  bool Debug = false;
  bool atvLONG = true;    // armed: may place its next car
  int RandomAtv = 0;      // draw for the next placement; places on 0 or 1 of 0..9

  // Whether the spawner lies within `value` degrees either side of the camera's heading.
  bool Look(float value) const;
  float AngleDiference() const;
  float timeLong() const { return TimeLONG_; }
  int randomLong() const { return randomLONG_; }
  // The lane tests: nothing within reach ahead, behind or above the point.
  bool Clear() const;
  bool ClearBus() const;

  float workCone() const override;
  float workReach() const override;
  void visit() override;
  // Its clock ran on while the index left it out.
  void wake(float asleep) override { TimeLONG_ += asleep; }

  void onCreate() override;
  void onStart() override;

 private:
  void SystemLog();
  void SystemLogBus();
  void pass(bool forBus);
  bool laneClear(float forward, float back, float up) const;
  void Instance_Object(Pool& pool, float _up);
  void drawNext();

  Ref<SceneObject> transCamera_;
  Ref<Pool> poolVehicle_;
  Ref<Pool> poolBUS_;
  Ref<SceneObject> parkedCar_;
  Ref<LowTrafficGrid> others_;  // where the low-detail cars are, which the lane test sees too  // the car a parked spawner put on its place last
  float TimeLONG_ = 0.0f;
  float angle_ = 180.0f;  // from the camera's heading, this frame
  int randomLONG_ = 15;
};
