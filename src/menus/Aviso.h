#pragma once
#include <vector>

#include "core/math/Rgba.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"
#include "core/time/TimedTask.h"

class UiText;

// The intro's notices: one at a time it fades in, holds for `daley` seconds and fades
// out; after the last one the main menu ("Start") opens.
class Aviso : public Component {
 public:
  float time = 0.0f;   // s the current notice has been fully shown
  float daley = 2.5f;  // s a fully shown notice holds
  std::vector<Ref<UiText>> texts;
  Rgba cor{1, 1, 1, 0};
  int value = 0;       // the current notice
  bool atvTime = false;  // the current notice is fully shown and its hold runs

  void onStart() override;
  void onFrame() override;

 private:
  TimedTask fadeIn(Ref<UiText> text);
  TimedTask fadeOut(Ref<UiText> text);
  Ref<UiText> current() const;
};
