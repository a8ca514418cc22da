#pragma once
#include "core/scene/Component.h"
#include "core/time/TimedTask.h"

// A car's lamp groups. The AI driver starts the indicator here when it turns off; the
// lamps themselves (head, tail, brake, reversing and the blinking arrows) are switched by
// the car's lamp features.
class NewSystemLight : public Component {
 public:
  enum type { left = 0, right = 1 };

  // Blinks the indicator of side `type_` for `time` seconds.
  TimedTask Arrow(float time, type type_);

  // The side blinking now, or -1.
  int blinking() const { return blinking_; }
  // Indicator runs started by every car since the program started.
  static int indicatorsStarted() { return started_; }

  void onDeactivate() override { blinking_ = -1; }

 protected:
  // One half-period of the blink: lamp on or off. The lamps feature shows it.
  virtual void showArrow(type side, bool on);

 private:
  int blinking_ = -1;
  static inline int started_ = 0;
};
