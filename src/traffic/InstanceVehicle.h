#pragma once
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class Pool;
class SceneObject;

// A traffic spawner on a lane point: while the camera looks toward it from 50 to 250 m
// away it now and then puts a low-detail car (or, on a bus spawner, a bus) from its pool
// on the lane. A parked spawner puts a standing car on its parking place instead.
class InstanceVehicle : public Component {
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

  void onCreate() override;
  void onStart() override;
  void onFrame() override;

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
  float TimeLONG_ = 0.0f;
  float angle_ = 180.0f;  // from the camera's heading, this frame
  int randomLONG_ = 15;
};
