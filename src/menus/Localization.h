#pragma once
#include <string_view>

#include "core/scene/Component.h"
#include "core/time/TimedTask.h"

// Applies the language kept in the settings when its scene starts, or else the first
// language asked for; each component changes the language once in its life.
class Localization : public Component {
 public:
  bool active = false;  // a change has started

  void CHangeLocale(int localeID);
  void onStart() override;
  bool callOperation(std::string_view name) override;

 private:
  TimedTask changeLocale(int localeID);
};
