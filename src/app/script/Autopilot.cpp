#include "app/script/Autopilot.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/ReportProbes.h"

Autopilot::Autopilot(std::uint64_t seed, ScriptInput& input)
    : input_(input), rng_(seed * 0x9E3779B97F4A7C15ull + 1), driver_(input) {
  ReportProbes::add("autopilot.state", [this] { return nlohmann::json(stateName(state_)); });
  ReportProbes::add("autopilot.trips", [this] {
    return nlohmann::json{{"cars", trips_.cars},         {"missions", trips_.missions},
                          {"missionsPassed", trips_.missionsPassed}, {"fights", trips_.fights},
                          {"ledges", trips_.ledges},     {"reversals", trips_.reversals},
                          {"driven", std::round(trips_.driven)}};
  });
}

Autopilot::~Autopilot() {
  ReportProbes::remove("autopilot.state");
  ReportProbes::remove("autopilot.trips");
}

const char* Autopilot::stateName(State s) {
  switch (s) {
    case State::Walk: return "walk";
    case State::Turn: return "turn";
    case State::Jump: return "jump";
    case State::Fight: return "fight";
    case State::ToCar: return "toCar";
    case State::EnterCar: return "enterCar";
    case State::Drive: return "drive";
    case State::Reverse: return "reverse";
    case State::Brake: return "brake";
    case State::ExitCar: return "exitCar";
    case State::ToLedge: return "toLedge";
    case State::LedgeJump: return "ledgeJump";
    case State::Hang: return "hang";
    default: return "rest";
  }
}

double Autopilot::uniform(double lo, double hi) {
  // splitmix64: the same numbers on every platform, unlike the standard distributions
  std::uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return lo + (hi - lo) * static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

Autopilot::State Autopilot::nextAfterWalk() {
  if (uniform(0, 1) < turnChance) return State::Turn;
  return uniform(0, 1) < jumpChance ? State::Jump : State::Rest;
}

void Autopilot::update(double now) {
  if (!jumpKey_.empty()) {  // a jump is a press: down for one frame
    input_.releaseKey(jumpKey_);
    jumpKey_.clear();
  }
  if (!tapKey_.empty()) {
    input_.releaseKey(tapKey_);
    tapKey_.clear();
  }
  if (!started_) {
    started_ = true;
    nextCarTrip_ = carTripAfter;
    enter(State::Walk, now);
    return;
  }
  if (stuckOnTrip(now)) {  // a wall between the bot and the door or the ledge: give the trip up
    stopStick();
    if (state_ == State::ToCar)
      scheduleNextCarTrip(now);
    else
      nextLedgeTrip_ = now + ledgeEvery;
    escape(now);
    return;
  }
  if (state_ >= State::ToLedge) {
    if (state_ != State::ToLedge) progress_.at = now;  // a jump and a hang keep their own clock
    updateLedgeTrip(now);
    return;
  }
  if (state_ >= State::ToCar) {
    if (state_ != State::ToCar) progress_.at = now;
    updateCarTrip(now);
    return;
  }
  if (state_ == State::Fight) {
    updateFight(now);
    return;
  }
  walkOn(now);
}

// On foot between trips: start one that is due, get out of a corner, or go on walking,
// turning and resting.
void Autopilot::walkOn(double now) {
  // A ledge in view is a short try; the car waits for it.
  if (ledgeTripDue(now)) {
    enter(State::ToLedge, now);
    return;
  }
  if (carTripDue(now)) {
    enter(State::ToCar, now);
    return;
  }
  if (fightDue(now)) {
    enter(State::Fight, now);
    return;
  }
  if (stuckOnFoot(now)) {  // a wall or a corner: turn well away from it, then walk on
    escape(now);
    return;
  }
  if (pennedIn(now)) {  // back and forth in a pocket (a bin between a car and a wall): hop out
    escape(now);
    escapeSide_ = -escapeSide_;  // and keep stepping the same way: to and fro is what penned it
    jumpKey_ = ScriptInput::keyOfButton(jumpButton);
    if (!jumpKey_.empty()) input_.holdKey(jumpKey_);
    return;
  }
  if (now < until_) return;
  switch (state_) {
    case State::Walk: enter(nextAfterWalk(), now); break;
    default: enter(State::Walk, now); break;
  }
}

bool Autopilot::playerPosition(float& x, float& z) const {
  if (!ReportProbes::readInto("player.position", read_.position) || !read_.position.is_object()) return false;
  const nlohmann::json& p = read_.position;
  x = p["x"].get<float>();
  z = p["z"].get<float>();
  return true;
}

// Walking head-on into a wall, turning the camera alone leaves the walk pressed into it;
// stepping sideways slides along the wall until the way ahead is open.
void Autopilot::escape(double now) {
  enter(State::Turn, now);
  input_.setAxis(walkAxis, 1.0f);
  input_.setAxis(turnAxis, escapeSide_);
  input_.setAxis(stickX, escapeSide_);
  until_ = now + escapeTime;
  escapeSide_ = -escapeSide_;
}

// True once the player has stayed within `distance` of one place for `time` seconds; the
// watch starts again then, and whenever there is nothing to watch.
bool Autopilot::Progress::stalled(bool watching, float x, float z, double now, float distance, double time) {
  if (!watching || std::hypot(x - fromX, z - fromZ) >= distance) {
    if (watching) {
      fromX = x;
      fromZ = z;
    }
    at = now;
    return false;
  }
  if (now - at < time) return false;
  at = now;
  return true;
}

// Walking and turning should get the player somewhere; standing still (resting) is no sign.
bool Autopilot::stuckOnFoot(double now) {
  float x = 0, z = 0;
  const bool watching = playerPosition(x, z) && state_ != State::Rest;
  return progress_.stalled(watching, x, z, now, stuckDistance, stuckTime);
}

// Escapes slide to and fro along a wall; a pocket closed at both ends keeps the player
// within a few metres however it turns.
bool Autopilot::pennedIn(double now) {
  float x = 0, z = 0;
  const bool watching = playerPosition(x, z) && state_ != State::Rest;
  return pocket_.stalled(watching, x, z, now, pocketSize, pocketTime);
}

bool Autopilot::stuckOnTrip(double now) {
  if (state_ != State::ToCar && state_ != State::ToLedge) return false;
  return stuckOnFoot(now);
}

// A car with its nose on a wall or a post does not go anywhere on the accelerator.
bool Autopilot::carHasNotMoved(double now) const {
  float x = 0, z = 0;
  if (now - enteredAt_ < carAnswerTime || !playerPosition(x, z)) return false;
  return std::hypot(x - driveFromX_, z - driveFromZ_) < carAnswerDistance;
}

// The trip needs the game to tell where the nearest door is; without that the bot only walks.
bool Autopilot::carTripDue(double now) const {
  return now >= nextCarTrip_ && ReportProbes::readInto("player.door", read_.door) &&
         ReportProbes::read("player.driving") == false;
}

void Autopilot::tapKey(const std::string& key) {
  input_.holdKey(key);
  tapKey_ = key;
}

void Autopilot::stopStick() {
  input_.setAxis(stickX, 0.0f);
  input_.setAxis(stickY, 0.0f);
}

// Pushes the stick toward the door, as seen from the camera; F once close enough.
void Autopilot::steerToDoor(double now) {
  const nlohmann::json& door = read_.door;
  if (!ReportProbes::readInto("player.door", read_.door) || !door.is_object() || now >= until_) {
    scheduleNextCarTrip(now);
    stopStick();
    enter(State::Walk, now);
    return;
  }
  const float distance = door["distance"].get<float>();
  if (distance < closestDoor_ - 0.25f) {
    closestDoor_ = distance;
    closerAt_ = now;
  } else if (now - closerAt_ > doorPatience) {  // something stands between the bot and the door
    until_ = now;
  }
  if (distance < doorReach) {
    stopStick();
    tapKey(doorKey);
    enter(State::EnterCar, now);
    return;
  }
  input_.setAxis(stickX, door["right"].get<float>() / distance);
  input_.setAxis(stickY, door["ahead"].get<float>() / distance);
}

void Autopilot::updateCarTrip(double now) {
  const bool driving = ReportProbes::read("player.driving") == true;
  switch (state_) {
    case State::ToCar: steerToDoor(now); break;
    case State::EnterCar:
      if (!driving && now >= until_) {  // the door did not take the bot: walk on
        scheduleNextCarTrip(now);
        enter(State::Walk, now);
      } else if (driving && now >= until_) {
        startDrive(now);
      }
      break;
    case State::Drive: updateDrive(now); break;
    case State::Reverse:
      if (now >= until_) {
        input_.releaseKey(reverseKey);
        input_.setAxis(stickX, 0.0f);
        enter(State::Drive, now);
      }
      break;
    case State::Brake:
      if (now >= until_) {
        input_.releaseKey(brakeKey);
        tapKey(doorKey);
        enter(State::ExitCar, now);
      }
      break;
    default:  // ExitCar
      if (!driving || now >= until_) {
        scheduleNextCarTrip(now);
        enter(State::Walk, now);
      }
      break;
  }
}

bool Autopilot::ledgeTripDue(double now) const {
  if (now < nextLedgeTrip_ || ReportProbes::read("player.driving") != false) return false;
  const nlohmann::json& ledge = read_.ledge;
  // Only a ledge in front of the camera: running at one behind it pulls the stick back,
  // and a stick pulled back lets go of the ledge the moment the hands catch it.
  return ReportProbes::readInto("player.ledge", read_.ledge) && ledge.is_object() && ledge.contains("ahead") &&
         ledge["distance"].get<float>() < ledgeNear && ledge["ahead"].get<float>() > 0.0f;
}

// Runs at the middle of the nearest ledge, as seen from the camera. After the take-off the
// stick no longer steers the flight, and pulling it back would let go: it only pushes on.
void Autopilot::steerToLedge(const nlohmann::json& ledge, bool tookOff) {
  const float right = ledge["right"].get<float>(), ahead = ledge["ahead"].get<float>();
  const float length = std::sqrt(right * right + ahead * ahead);
  if (length < 1e-3f) return;
  input_.setAxis(stickX, right / length);
  input_.setAxis(stickY, tookOff ? std::max(ahead / length, 0.0f) : ahead / length);
}

// Run, jump at the take-off distance, hang, climb; a miss or a barred climb ends the try.
void Autopilot::updateLedgeTrip(double now) {
  const bool seen = ReportProbes::readInto("player.ledge", read_.ledge) && read_.ledge.is_object();
  const nlohmann::json& ledge = read_.ledge;
  const bool hanging = ReportProbes::read("player.hanging") == true;
  const bool climbing = ReportProbes::read("player.climbing") == true;
  auto finish = [&] {
    stopStick();
    nextLedgeTrip_ = now + ledgeEvery;
    enter(State::Walk, now);
  };
  switch (state_) {
    case State::ToLedge:
      if (!seen || !ledge.contains("ahead") || now >= until_) return finish();
      steerToLedge(ledge, false);
      if (ledge["distance"].get<float>() < ledgeTakeOff) {
        tapKey(ScriptInput::keyOfButton(jumpButton));
        enter(State::LedgeJump, now);
      }
      break;
    case State::LedgeJump:
      if (hanging) {
        stopStick();
        enter(State::Hang, now);
      } else if (now >= until_) {
        finish();
      } else if (seen && ledge.contains("ahead")) {
        steerToLedge(ledge, true);
      }
      break;
    default:  // Hang
      if (!hanging && !climbing) return finish();
      if (climbing) {
        stopStick();
      } else if (now >= until_) {
        input_.setAxis(stickY, -1.0f);  // the climb is barred here: let go
      } else if (now >= until_ - (hangLimit - hangBeforeClimb)) {
        input_.setAxis(stickY, 1.0f);
      }
      break;
  }
}

void Autopilot::enter(State s, double now) {
  if (state_ == State::Turn) {
    input_.setAxis(turnAxis, 0.0f);
    input_.setAxis(stickX, 0.0f);  // an escape steps sideways while it turns
  }
  state_ = s;
  enteredAt_ = now;
  ++changes_;
  switch (s) {
    case State::Walk:
      input_.setAxis(walkAxis, 1.0f);
      until_ = now + uniform(walkMin, walkMax);
      break;
    case State::Turn: {
      double rate = uniform(turnRateMin, turnRateMax) * (uniform(0, 1) < 0.5 ? -1.0 : 1.0);
      input_.setAxis(turnAxis, static_cast<float>(rate));
      until_ = now + uniform(turnMin, turnMax);
      break;
    }
    case State::Jump:
      jumpKey_ = ScriptInput::keyOfButton(jumpButton);
      if (!jumpKey_.empty()) input_.holdKey(jumpKey_);
      until_ = now;  // back to walking on the next frame
      break;
    case State::Rest:
      input_.setAxis(walkAxis, 0.0f);
      until_ = now + uniform(restMin, restMax);
      break;
    case State::ToCar:
      input_.setAxis(walkAxis, 0.0f);
      until_ = now + carSearchTime;
      closestDoor_ = 1e9f;
      closerAt_ = now;
      break;
    case State::EnterCar: until_ = now + handOver; break;
    case State::Fight:
      input_.setAxis(walkAxis, 0.0f);
      until_ = now + fightTime;
      nextBlow_ = now;
      ++trips_.fights;
      break;
    case State::Drive:
    case State::Reverse:
    case State::Brake: enterDriving(s, now); break;
    case State::ExitCar: until_ = now + 3.0; break;  // the walk out takes 1.65 s
    case State::ToLedge:
      input_.setAxis(walkAxis, 0.0f);
      until_ = now + ledgeRunTime;
      break;
    case State::LedgeJump: until_ = now + 1.5; break;
    case State::Hang:
      until_ = now + hangLimit;
      ++trips_.ledges;
      break;
  }
}

// At the wheel: drive on, back out of a jam sideways, or brake.
void Autopilot::enterDriving(State s, double now) {
  if (s == State::Drive) {
    if (!laneDriving_) input_.setAxis(accelerateAxis, 1.0f);
    until_ = tripUntil_;
    playerPosition(driveFromX_, driveFromZ_);
    carProgressX_ = driveFromX_;
    carProgressZ_ = driveFromZ_;
    carProgressAt_ = now;
  } else if (s == State::Reverse) {
    driver_.letGo();
    input_.holdKey(reverseKey);
    input_.setAxis(stickX, escapeSide_);
    escapeSide_ = -escapeSide_;
    until_ = now + reverseTime;
    ++trips_.reversals;
  } else if (s == State::Brake) {
    driver_.letGo();
    input_.setAxis(accelerateAxis, 0.0f);
    input_.holdKey(brakeKey);
    until_ = now + brakeTime;
  }
}

// "running", "passed", ... or empty when no mission reports.
std::string_view Autopilot::missionState() const {
  if (!ReportProbes::readInto("mission.state", read_.missionState) || !read_.missionState.is_string()) return {};
  return read_.missionState.get_ref<const std::string&>();
}

void Autopilot::scheduleNextCarTrip(double now) { nextCarTrip_ = now + uniform(carTripEveryMin, carTripEveryMax); }

// Where the game shows its lanes the trip follows them for a while, or (from the second
// trip on, now and then) heads for the guide arrow's mission start and drives the mission.
void Autopilot::startDrive(double now) {
  ++trips_.cars;
  laneDriving_ = ReportProbes::has("player.lane");
  missionTrip_ = laneDriving_ && trips_.cars > 1 && missionState() != "running" &&
                 ReportProbes::readInto("mission.target", read_.missionTarget) && uniform(0, 1) < missionChance;
  missionRan_ = false;
  reversals_ = 0;
  driver_.cruise = missionTrip_ ? missionCruise : roamCruise;
  tripUntil_ = now + (!laneDriving_ ? driveTime : missionTrip_ ? missionLimit : uniform(driveMin, driveMax));
  playerPosition(lastX_, lastZ_);
  enter(State::Drive, now);
}

void Autopilot::updateDrive(double now) {
  float x = 0, z = 0;
  if (playerPosition(x, z)) {
    trips_.driven += std::hypot(x - lastX_, z - lastZ_);
    lastX_ = x;
    lastZ_ = z;
  }
  if (!laneDriving_) {
    if (now >= until_ || carHasNotMoved(now)) enter(State::Brake, now);
    return;
  }
  if (now >= until_) return enter(State::Brake, now);
  if (missionTrip_) {
    const std::string_view state = missionState();
    if (state == "running") {
      if (!missionRan_) ++trips_.missions;
      missionRan_ = true;
      driver_.update(now);
    } else if (missionRan_) {
      if (state == "passed") ++trips_.missionsPassed;
      return enter(State::Brake, now);
    } else {  // on the way to the start
      const nlohmann::json& target = read_.missionTarget;
      if (!ReportProbes::readInto("mission.target", read_.missionTarget)) return enter(State::Brake, now);
      const bool onLane = ReportProbes::readInto("player.laneToTarget", read_.laneToTarget);
      const bool near = target["distance"].get<float>() < missionStartNear || !onLane;
      driver_.driveAt(near ? target : read_.laneToTarget, target["speed"].get<float>());
    }
  } else if (ReportProbes::readInto("player.lane", read_.lane)) {
    driver_.driveAt(read_.lane, read_.lane["speed"].get<float>());
  } else {
    driver_.letGo();
  }
  if (!carStuck(now)) return;
  if (++reversals_ > reverseLimit) return enter(State::Brake, now);
  enter(State::Reverse, now);
}

// Against a wall, a post or another car: no way forward on the accelerator.
bool Autopilot::carStuck(double now) {
  float x = 0, z = 0;
  if (!playerPosition(x, z)) return false;
  if (std::hypot(x - carProgressX_, z - carProgressZ_) >= carStuckDistance) {
    carProgressX_ = x;
    carProgressZ_ = z;
    carProgressAt_ = now;
    reversals_ = 0;
    return false;
  }
  return now - carProgressAt_ >= carStuckTime;
}

bool Autopilot::fightDue(double now) const {
  if (now < nextFight_ || ReportProbes::read("player.driving") != false) return false;
  const nlohmann::json& nearest = read_.nearest;
  return ReportProbes::readInto("pedestrians.nearest", read_.nearest) && nearest.is_object() && nearest["dead"] == false &&
         nearest["distance"].get<float>() < fightNear;
}

void Autopilot::updateFight(double now) {
  progress_.at = now;  // standing to fight is no sign of a dead end
  if (now >= until_) {
    nextFight_ = now + fightEvery;
    enter(State::Walk, now);
  } else if (now >= nextBlow_) {
    tapKey(attackKey);
    nextBlow_ = now + blowEvery;
  }
}
