#pragma once
#include <nlohmann/json.hpp>

#include "app/script/ScriptInput.h"

// A test driver that steers the player's car to the mission's current checkpoint through
// the input queue, as a person on a game pad would: stick for the wheel, the accelerator
// key held below its target speed, the brake above it and before sharp turns. It reads
// where the checkpoint is from the "mission.target" report field and stops once the
// mission has passed or failed.
class MissionDriver {
 public:
  // Designer values.
  float cruise = 16.0f;        // m/s on a straight
  float cornering = 6.0f;      // m/s while the checkpoint lies well off the nose
  float sharpAngle = 20.0f;    // degrees off the nose where it slows for a turn
  float fullLock = 25.0f;      // degrees off the nose that take full steering
  float brakeAbove = 3.0f;     // m/s over the target speed where it brakes
  const char* stick = "InputAnalogicLeft_AxisX";
  const char* accelerator = "w";
  const char* brake = "space";

  explicit MissionDriver(ScriptInput& input) : input_(input) {}
  ~MissionDriver();
  MissionDriver(const MissionDriver&) = delete;
  MissionDriver& operator=(const MissionDriver&) = delete;

  // Decides and injects the controls for the frame at game time now.
  void update(double now);
  // Steers at aim ({"right","ahead"}: metres from the car's nose) at the cruise speed, slower
  // into sharp turns, the car going at speed m/s now.
  void driveAt(const nlohmann::json& aim, float speed);
  // Lets go of the wheel and the pedals.
  void letGo();

 private:
  void setKey(const char* key, bool down, bool& held);
  void setStick(float value);

  ScriptInput& input_;
  bool accelerating_ = false, braking_ = false;
  float stick_ = 0.0f;  // the wheel as last sent
  // The report fields it reads every frame, kept so that reading them again reuses them.
  nlohmann::json target_, state_, guide_;
};
