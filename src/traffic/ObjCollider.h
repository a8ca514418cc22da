#pragma once
#include "contracts/TrafficSensor.h"
#include "core/scene/Ref.h"

class CollisionShape;
class SceneObject;

// A simpler sensor volume for street furniture: it remembers for half a second that
// something touched it and that a car (or the player) was in it, and which car last came.
class ObjCollider : public TrafficSensor {
 public:
  bool atv = false;          // something was in the volume within the last 0.5 s
  bool transito = false;     // a car or the player was in it within the last 0.5 s
  Ref<SceneObject> obj;      // the car that last entered
  float timeTraffic = 0.0f;  // s of traffic left

  void onFrame() override;
  void onTriggerEnter(CollisionShape& other) override;

  float timeObjectImpact() const { return timeObjectImpact_; }

  bool carPassing() const override { return transito; }
  SceneObject* lastCar() const override { return obj.get(); }
  void forget() override;

 private:
  float timeObjectImpact_ = 0.0f;  // s of impact left
};
