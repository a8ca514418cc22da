#include "content/hud/PressedLook.h"

#include <algorithm>

#include "core/ui/UiImage.h"

void PressedLook::onPress(const PointerEvent&) { show(true); }
void PressedLook::onRelease(const PointerEvent&) { show(false); }
// A button hidden under a finger (the door button once the player is in) comes back at rest.
void PressedLook::onDeactivate() { show(false); }

void PressedLook::show(bool held) {
  if (held == held_ || !face) return;
  if (held) {
    rest_ = face->color;
    face->color = {rest_.r * shade, rest_.g * shade, rest_.b * shade, std::min(1.0f, rest_.a + 0.1f)};
  } else {
    face->color = rest_;
  }
  held_ = held;
}
