#pragma once
#include "core/scene/Component.h"

class SceneObject;

// A car's door as the one getting in or out sees it: where it stands, whether its car is
// out driving itself, and opening it as the driver leaves.
class CarDoor : public Component {
 public:
  virtual SceneObject* doorPoint() const = 0;
  virtual bool drivesItself() const = 0;
  virtual void Out_door(bool value) = 0;
};
