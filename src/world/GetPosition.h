#pragma once
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class SceneObject;

// Keeps its object `dif` above a target, along the target's up.
class GetPosition : public Component {
 public:
  Ref<SceneObject> target;
  float dif = 2.0f;  // m

  void onFrame() override;
};
