#pragma once
#include "core/math/Vec2.h"
#include "core/scene/Component.h"

// Scrolls the main and detail textures of its own material (the water at the quay).
class baia : public Component {
 public:
  Vec2 muveTex;   // per second
  Vec2 muveBump;  // per second

  void onFrame() override;

 private:
  Vec2 Mtex_, MBump_;
};
