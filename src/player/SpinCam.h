#pragma once
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class InputManager;
class SceneObject;
class UiSlider;

// Turns a camera pivot straight from the drag input, its pitch kept between 20 degrees
// up and 40 degrees down.
class SpinCam : public Component {
 public:
  float rot = 3.0f;  // turn rate factor
  Ref<InputManager> input;
  Ref<SceneObject> pivoCamera;  // the pivot a camera hangs below
  Ref<UiSlider> sensibility;

  void onFrame() override;

  // Pitch in 0..360 degrees held to 340..360 or 0..40.
  static float clampPitch(float pitch);
};
