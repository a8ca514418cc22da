#pragma once
#include "core/scene/Component.h"

// A loose body that people walk through: once it has touched the player or a corpse, its
// collider ignores theirs.
class FixeRigidbody : public Component {
 public:
  void onCollision(const Collision& collision) override;
};
