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
  const bool aimed = ReportProbes::readInto("mission.target", target_);
  const bool known = ReportProbes::readInto("mission.state", state_);
  // Compared as text: a comparison with a json string would build one.
  const std::string_view state = known && state_.is_string() ? std::string_view(state_.get_ref<const std::string&>()) : "";
  const bool done = state == "passed" || state == "failed";
  if (!aimed || ReportProbes::read("player.driving") != true || done) {
    setKey(accelerator, false, accelerating_);
    setKey(brake, done, braking_);
    setStick(0.0f);
    return;
  }
  // Along the streets where the mission says how, else straight at the checkpoint.
  const bool guided = ReportProbes::readInto("mission.guide", guide_);
  driveAt(guided ? guide_ : target_, target_["speed"].get<float>());
}

void MissionDriver::driveAt(const nlohmann::json& aim, float speed) {
  const float right = aim["right"].get<float>(), ahead = aim["ahead"].get<float>();
  const float angle = std::atan2(right, ahead) * 57.29578f;
  setStick(Mathf::clamp(angle / fullLock, -1.0f, 1.0f));
  const float wanted = std::fabs(angle) > sharpAngle ? cornering : cruise;
  setKey(accelerator, speed < wanted, accelerating_);
  setKey(brake, speed > wanted + brakeAbove, braking_);
}
