#pragma once
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "app/script/ScriptInput.h"

// A bot that plays through the input queue, as a person with a game pad would: it walks,
// turns the camera while it walks, jumps now and then and stops for a moment. Once, when
// the game tells it where the nearest car door is, it walks there, takes the car with F,
// drives a little on the pedals, brakes and gets out again. Passing near a ledge, it runs
// at it, jumps, hangs a moment and climbs up (or lets go if the climb is barred). Its choices
// come from its own generator seeded with the run's seed, so a run is the same every time
// and the game's own random draws are untouched.
class Autopilot {
 public:
  enum class State { Walk, Turn, Jump, Rest, ToCar, EnterCar, Drive, Brake, ExitCar, ToLedge, LedgeJump, Hang };

  // Designer values.
  float walkMin = 2.0f, walkMax = 5.0f;       // seconds of walking straight
  float turnMin = 0.4f, turnMax = 1.5f;       // seconds of turning
  float turnRateMin = 0.4f, turnRateMax = 0.8f;  // camera stick deflection while turning
  float restMin = 0.5f, restMax = 1.5f;       // seconds standing still
  float turnChance = 0.5f;                    // after a walk: turn, else jump or rest
  float jumpChance = 0.5f;                    // after a walk that does not turn: jump, else rest
  std::string walkAxis = "Vertical";
  std::string turnAxis = "InputAnalogicRight_AxisX";
  std::string jumpButton = "Jump";
  float carTripAfter = 4.0f;    // seconds of play before heading for a car
  float carSearchTime = 40.0f;  // seconds to reach a door before giving up the trip
  float doorReach = 0.7f;       // metres from the door point where it presses F
  float handOver = 2.3f;        // seconds seated before the car answers
  float driveTime = 3.0f;       // seconds on the accelerator
  float brakeTime = 1.0f;       // seconds on the brake before getting out
  std::string stickX = "InputAnalogicLeft_AxisX", stickY = "InputAnalogicLeft_AxisY";
  std::string doorKey = "f", accelerateAxis = "Vertical", brakeKey = "space";
  float ledgeNear = 120.0f;    // metres: a ledge this close is worth a try
  float ledgeEvery = 15.0f;    // seconds between two tries
  float ledgeTakeOff = 1.1f;   // metres from the ledge's line where it jumps
  float ledgeRunTime = 45.0f;  // seconds to reach the ledge before giving up (120 m at a walk)
  float hangBeforeClimb = 1.8f;  // seconds hanging before pushing up
  float hangLimit = 6.0f;      // seconds hanging before letting go
  float stuckTime = 3.0f;      // seconds on foot with less than stuckDistance of progress: turn away
  float stuckDistance = 1.5f;  // metres (a walk covers about 9 in that time)
  float pocketTime = 4.0f;     // seconds on foot within pocketSize of one place: jump out
  float pocketSize = 3.0f;     // metres
  float doorPatience = 6.0f;   // seconds without getting closer to the door before giving the car up
  float escapeTime = 1.5f;     // seconds of turning and stepping sideways out of a dead end
  float carAnswerTime = 1.5f;  // seconds on the accelerator before a car that has not moved is left
  float carAnswerDistance = 1.0f;  // metres a car that answers covers in that time

  Autopilot(std::uint64_t seed, ScriptInput& input);
  ~Autopilot();
  Autopilot(const Autopilot&) = delete;
  Autopilot& operator=(const Autopilot&) = delete;

  // Decides and injects what is due at game time now; call before each frame.
  void update(double now);
  State state() const { return state_; }
  static const char* stateName(State s);
  long stateChanges() const { return changes_; }

 private:
  void enter(State s, double now);
  State nextAfterWalk();
  bool carTripDue(double now) const;
  void updateCarTrip(double now);
  bool ledgeTripDue(double now) const;
  void updateLedgeTrip(double now);
  void steerToLedge(const nlohmann::json& ledge, bool tookOff);
  void steerToDoor(double now);
  void tapKey(const std::string& key);
  void stopStick();
  bool stuckOnFoot(double now);
  bool stuckOnTrip(double now);
  bool pennedIn(double now);
  void escape(double now);
  bool carHasNotMoved(double now) const;
  bool playerPosition(float& x, float& z) const;
  double uniform(double lo, double hi);

  ScriptInput& input_;
  std::uint64_t rng_;
  State state_ = State::Rest;
  double until_ = 0.0;  // when the current state ends
  bool started_ = false;
  std::string jumpKey_;  // the key held for this frame's jump
  std::string tapKey_;   // a key down for this frame only
  bool carTripDone_ = false;
  double nextLedgeTrip_ = 0.0;
  double progressAt_ = 0.0;   // when the player was last seen getting somewhere
  float progressX_ = 0, progressZ_ = 0;
  float closestDoor_ = 1e9f;  // the nearest the bot has come to the door on this trip
  double closerAt_ = 0.0;
  double enteredAt_ = 0.0;  // when the current state began
  float driveFromX_ = 0, driveFromZ_ = 0;
  float pocketX_ = 0, pocketZ_ = 0;
  double pocketAt_ = 0;
  float escapeSide_ = 1.0f;  // sideways step of the next escape; it alternates, for corners
  long changes_ = 0;
};
