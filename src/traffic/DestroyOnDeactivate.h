#pragma once
#include "core/scene/Component.h"

// Marks a copy made outside a pool: putting it away (deactivating it) destroys it.
class DestroyOnDeactivate : public Component {
 public:
  void onDeactivate() override;
};
