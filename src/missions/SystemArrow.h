#pragma once
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class SceneObject;

// The guide arrow: stands at the checkpoint revealed last, its model aimed at the player
// and growing with the distance so it reads from far away.
class SystemArrow : public Component {
 private:
  Ref<SceneObject> player_;  // from the main camera's input hub
 public:
  static inline Ref<SceneObject> target;  // the checkpoint that became active last

 private:
  float distance_ = 0.0f;  // from the arrow's root to the player

 public:
  Ref<SceneObject> seta;  // the arrow model, a child

  void onFrame() override;
  float distance() const { return distance_; }

 private:
  bool findPlayer();
};
