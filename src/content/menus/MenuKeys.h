#pragma once
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class Control;

// On a desktop, Return or Space on the main menu plays, like the PLAY button.
class MenuKeys : public Component {
 public:
  Ref<Control> control;
  void onFrame() override;
};
