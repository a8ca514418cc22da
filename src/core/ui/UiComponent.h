#pragma once
#include "core/scene/Component.h"

// Base of the canvas's own parts. Passive parts (rectangles, images, labels) let touches
// pass up to the behaviour that owns them; widgets answer handlesPointer() with true.
// Any other component on a touched object (a game behaviour) receives touches too.
class UiComponent : public Component {
 public:
  virtual bool handlesPointer() const { return false; }
};
