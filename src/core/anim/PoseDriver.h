#pragma once
#include "core/scene/Component.h"

class AnimController;

// Turns what a controller plays into bone poses. The animation service calls it right
// after advancing the controller on the same object, so late hooks (head aim) see the
// frame's pose and may adjust it.
class PoseDriver : public Component {
 public:
  virtual void applyPose(const AnimController& controller, float dt) = 0;
};
