#pragma once

class SceneObject;

// The simple figure a far car is driven by: the car seats it at its wheel.
class DriverFigure {
 public:
  virtual void EnteringCar(SceneObject* _chair, SceneObject* _door, SceneObject* _vehicle) = 0;
  virtual ~DriverFigure() = default;
};
