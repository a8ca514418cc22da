#pragma once
#include <vector>

#include "core/render/MaterialRef.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"
#include "core/time/TimedTask.h"
#include "vehicles/meshlight.h"

class Vehicle;

// A car's lamp groups, switched on request: headlamps with tail lamps, reversing lamps,
// brake lamps, and the blinking indicators the AI driver starts when it turns off. Lamps
// whose glass broke (tag "broked") keep what they showed; indicators blink regardless.
class NewSystemLight : public Component {
 public:
  enum type { left = 0, right = 1 };

  Ref<Vehicle> Car_;
  std::vector<meshlight> flashLeft;
  std::vector<meshlight> flashRight;
  std::vector<meshlight> NormalLights;
  std::vector<meshlight> BackLights;
  std::vector<meshlight> BrakeLights;
  MaterialRef BrakeOFF_true;   // released overlapping brake lamp while the headlamps are on
  MaterialRef BrakeOFF_false;  // the same with the headlamps off

  void OkNormalLights(bool value);
  void OkBack(bool value);
  void BrakeLightsOK(bool value);
  // Blinks the indicators of side `type_` for `time` seconds, then darkens them all.
  TimedTask Arrow(float time, type type_);

  void onStart() override { BrakeOff_ = BrakeOFF_false; }
  void onDeactivate() override { blinking_ = -1; }

  // The side that blinked last while a blink runs, or -1.
  int blinking() const { return blinking_; }
  // Indicator runs started by every car since the program started.
  static int indicatorsStarted() { return started_; }
  const MaterialRef& brakeOff() const { return BrakeOff_; }

 private:
  static bool skipped(const meshlight& lamp);
  static void setLamp(const meshlight& lamp, const MaterialRef& m);
  void switchGroup(const std::vector<meshlight>& group, bool value);

  MaterialRef BrakeOff_;
  int blinking_ = -1;
  static inline int started_ = 0;
};
