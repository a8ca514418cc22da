#pragma once
#include "core/scene/Component.h"

class CollisionShape;

// A slow-down volume on the road: a car running into it gets one short braking pulse.
// A car's own brake area (its `mybrake`) never slows that car.
class BrakeArea : public Component {
 public:
  void onTriggerEnter(CollisionShape& other) override;
};
