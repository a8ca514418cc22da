#pragma once
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class SceneObject;

// Marks a collider by its shape kind for the code that sets up ignore pairs.
class ignoreCollision : public Component {
 public:
  enum type { box = 0, capsule = 1, sphere = 2 };
  type tipo = box;

 private:
  Ref<SceneObject> Player_;
};
