#pragma once
#include "core/scene/Component.h"

// A press-and-hold button: on while a finger is on it.
class ClickFixe : public Component {
 public:
  bool atv = false;

  void onPress(const PointerEvent&) override { atv = true; }
  void onRelease(const PointerEvent&) override { atv = false; }
};
