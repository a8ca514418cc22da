#pragma once
#include "core/math/Rgba.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class UiImage;

// Darkens a HUD button's face while a finger holds it, so a press shows under the thumb.
class PressedLook : public Component {
 public:
  Ref<UiImage> face;
  float shade = 0.55f;  // of the face's colour while held

  bool held() const { return held_; }

  void onPress(const PointerEvent&) override;
  void onRelease(const PointerEvent&) override;
  void onDeactivate() override;

 private:
  void show(bool held);

  Rgba rest_;
  bool held_ = false;
};
