#pragma once
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "app/script/MissionDriver.h"
#include "app/script/ScriptInput.h"

// A bot that plays through the input queue, as a person with a game pad would: it walks,
// turns the camera while it walks, jumps now and then and stops for a moment. Now and then,
// when the game tells it where the nearest car door is, it walks there, takes the car with F,
// drives along the streets to another district (or, from its second trip on, sometimes to a
// mission's start and through the mission), backing out when the car sticks, brakes and gets
// out again. Passing near a ledge, it runs at it, jumps, hangs a moment and climbs up (or lets
// go if the climb is barred); with a pedestrian at arm's length it throws a few blows. Its
// choices come from its own generator seeded with the run's seed, so a run is the same every
// time and the game's own random draws are untouched.
class Autopilot {
 public:
  // The order matters: the on-foot moves, then a car trip's steps, then a ledge try's.
  enum class State { Walk, Turn, Jump, Rest, Fight, ToCar, EnterCar, Drive, Reverse, Brake, ExitCar, ToLedge, LedgeJump, Hang };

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
  float carTripEveryMin = 30.0f, carTripEveryMax = 70.0f;  // seconds on foot between two car trips
  float carSearchTime = 40.0f;  // seconds to reach a door before giving up the trip
  float doorReach = 0.7f;       // metres from the door point where it presses F
  float handOver = 2.3f;        // seconds seated before the car answers
  float driveTime = 3.0f;       // seconds on the accelerator where the game shows no lanes
  float driveMin = 20.0f, driveMax = 60.0f;  // seconds along the lanes on a trip
  float missionChance = 0.35f;  // a trip after the first heads for a mission instead
  float missionLimit = 240.0f;  // seconds for reaching a start and running its mission
  float missionStartNear = 25.0f;  // metres from a start where it drives straight at it
  float roamCruise = 11.0f;     // m/s along the lanes
  float missionCruise = 16.0f;  // m/s on a mission's clock
  float carStuckTime = 4.0f;    // seconds driving with less than carStuckDistance of progress: back out
  float carStuckDistance = 3.0f;
  float reverseTime = 2.0f;     // seconds backing out
  int reverseLimit = 4;         // back-outs in a row before leaving the car
  std::string reverseKey = "s", attackKey = "e";
  float fightNear = 2.5f;       // metres: a pedestrian this close gets a few blows
  float fightEvery = 20.0f;     // seconds between two fights
  float fightTime = 3.0f;       // seconds of blows
  float blowEvery = 0.35f;      // seconds between two taps of the attack key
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
  float stuckDistance = 3.0f;  // metres (a walk covers about 9 in that time; sliding along a wall, 2)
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

  // What the bot has done so far ("autopilot.trips").
  struct Trips {
    long cars = 0, missions = 0, missionsPassed = 0, fights = 0, ledges = 0, reversals = 0;
    double driven = 0.0;  // metres covered at the wheel
  };
  const Trips& trips() const { return trips_; }

 private:
  void enter(State s, double now);
  void enterDriving(State s, double now);
  void walkOn(double now);
  State nextAfterWalk();
  bool carTripDue(double now) const;
  void scheduleNextCarTrip(double now);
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
  void startDrive(double now);
  void updateDrive(double now);
  bool carStuck(double now);
  void endCarTrip(double now);
  bool fightDue(double now) const;
  void updateFight(double now);
  bool playerPosition(float& x, float& z) const;
  std::string_view missionState() const;
  double uniform(double lo, double hi);

  ScriptInput& input_;
  std::uint64_t rng_;
  State state_ = State::Rest;
  double until_ = 0.0;  // when the current state ends
  bool started_ = false;
  std::string jumpKey_;  // the key held for this frame's jump
  std::string tapKey_;   // a key down for this frame only
  double nextCarTrip_ = 0.0;  // set from carTripAfter at the start
  double tripUntil_ = 0.0;    // when the drive of this trip ends
  bool missionTrip_ = false, missionRan_ = false, laneDriving_ = false;
  int reversals_ = 0;         // back-outs in a row
  float carProgressX_ = 0, carProgressZ_ = 0;
  double carProgressAt_ = 0.0;
  float lastX_ = 0, lastZ_ = 0;  // where the car was on the last frame, for the distance driven
  double nextFight_ = 0.0, nextBlow_ = 0.0;
  Trips trips_;
  MissionDriver driver_;
  double nextLedgeTrip_ = 0.0;
  // Where the player was last seen getting somewhere, and when.
  struct Progress {
    float fromX = 0, fromZ = 0;
    double at = 0.0;
    bool stalled(bool watching, float x, float z, double now, float distance, double time);
  };
  Progress progress_;  // for walls and corners
  Progress pocket_;    // for pockets an escape slides to and fro in
  float closestDoor_ = 1e9f;  // the nearest the bot has come to the door on this trip
  double closerAt_ = 0.0;
  double enteredAt_ = 0.0;  // when the current state began
  float driveFromX_ = 0, driveFromZ_ = 0;
  float escapeSide_ = 1.0f;  // sideways step of the next escape; it alternates, for corners
  long changes_ = 0;
  // The report fields it reads every frame, kept so that reading them again reuses them.
  struct Readings {
    nlohmann::json position, door, ledge, lane, laneToTarget, missionState, missionTarget, nearest;
  };
  mutable Readings read_;
};
