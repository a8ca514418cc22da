#pragma once
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class SceneObject;

// Keeps its object turned toward the main camera (signs that always face the player).
class FixDirection : public Component {
 public:
  void onStart() override;
  void onFrame() override;

 private:
  Ref<SceneObject> cam_;
};
