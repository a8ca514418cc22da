#pragma once
#include <cstdint>
#include <string>

#include "app/script/ScriptInput.h"

// A bot that plays through the input queue, as a person with a game pad would: it walks,
// turns the camera while it walks, jumps now and then and stops for a moment. Its choices
// come from its own generator seeded with the run's seed, so a run is the same every time
// and the game's own random draws are untouched.
class Autopilot {
 public:
  enum class State { Walk, Turn, Jump, Rest };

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
  double uniform(double lo, double hi);

  ScriptInput& input_;
  std::uint64_t rng_;
  State state_ = State::Rest;
  double until_ = 0.0;  // when the current state ends
  bool started_ = false;
  std::string jumpKey_;  // the key held for this frame's jump
  long changes_ = 0;
};
