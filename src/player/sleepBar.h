#pragma once
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class UiImage;

// A bar that trails behind another, showing for a moment how much was just lost.
class sleepBar : public Component {
 public:
  Ref<UiImage> bar;  // the bar followed
  Ref<UiImage> red;  // the trailing bar

  void onFrame() override;
};
