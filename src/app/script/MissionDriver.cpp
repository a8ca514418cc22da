#include "app/script/MissionDriver.h"

#include <cmath>

#include "core/ReportProbes.h"
#include "core/math/Mathf.h"

MissionDriver::~MissionDriver() { letGo(); }

void MissionDriver::setKey(const char* key, bool down, bool& held) {
  if (down == held) return;
  if (down)
    input_.holdKey(key);
  else
    input_.releaseKey(key);
  held = down;
}

// The wheel in steps of a twentieth, sent only when it moves, as a pad's stick would: a
// long drive then queues (and a recording keeps) an event per change, not per frame.
void MissionDriver::setStick(float value) {
  value = std::round(value * 20.0f) / 20.0f;
  if (value == stick_) return;
  input_.setAxis(stick, value);
  stick_ = value;
}

void MissionDriver::letGo() {
  setKey(accelerator, false, accelerating_);
  setKey(brake, false, braking_);
  input_.setAxis(stick, 0.0f);
  stick_ = 0.0f;
}

void MissionDriver::update(double) {
  const nlohmann::json target = ReportProbes::read("mission.target");
  const nlohmann::json state = ReportProbes::read("mission.state");
  const bool done = state == "passed" || state == "failed";
  if (!target.is_object() || ReportProbes::read("player.driving") != true || done) {
    setKey(accelerator, false, accelerating_);
    setKey(brake, done, braking_);
    setStick(0.0f);
    return;
  }
  // Along the streets where the mission says how, else straight at the checkpoint.
  const nlohmann::json guide = ReportProbes::read("mission.guide");
  driveAt(guide.is_object() ? guide : target, target["speed"].get<float>());
}

void MissionDriver::driveAt(const nlohmann::json& aim, float speed) {
  const float right = aim["right"].get<float>(), ahead = aim["ahead"].get<float>();
  const float angle = std::atan2(right, ahead) * 57.29578f;
  setStick(Mathf::clamp(angle / fullLock, -1.0f, 1.0f));
  const float wanted = std::fabs(angle) > sharpAngle ? cornering : cruise;
  setKey(accelerator, speed < wanted, accelerating_);
  setKey(brake, speed > wanted + brakeAbove, braking_);
}
