#pragma once
#include "core/scene/Component.h"

class SceneObject;

// A sensor volume of the street furniture as the furniture reads it: whether a car (or
// the player) went through it a moment ago, which car came last, and forgetting both when
// the furniture is stood up again.
class TrafficSensor : public Component {
 public:
  virtual bool carPassing() const = 0;
  virtual SceneObject* lastCar() const = 0;
  virtual void forget() = 0;
};
