#pragma once
#include <vector>

#include "contracts/DriverFigure.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class MeshVisual;
class Pool;
class SceneObject;

// A low-detail driver figure seated in an AI car. When the camera comes within 8 m, or
// stays within 10 m for 1.5 s, it goes back to its pool and a full pedestrian takes the
// seat, to be pulled out if the player takes the car.
class IA_lowDriver : public Component, public DriverFigure {
 public:
  Ref<SceneObject> body;     // the figure's mesh object
  Ref<SceneObject> chair;    // the car seat
  Ref<SceneObject> door;     // the car door point
  Ref<SceneObject> vehicle;  // the car

  // Seats the figure: it follows `_chair` from now on.
  void EnteringCar(SceneObject* _chair, SceneObject* _door, SceneObject* _vehicle) override;
  bool driving() const { return driving_; }
  float time() const { return time_; }

  void onCreate() override;
  void onStart() override;
  void onDeactivate() override;
  void onFrame() override;

 private:
  void findPool();
  void InstanceMotorist();
  void showBody(bool on);

  bool driving_ = false;
  Ref<SceneObject> CamTrasform_;
  float distance_ = 0.0f;
  float time_ = 0.0f;
  Ref<Pool> PoolNpc_;
  std::vector<Ref<MeshVisual>> bodyParts_;  // the figure's renderers, found once when made
};
