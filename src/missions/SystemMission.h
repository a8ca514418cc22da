#pragma once
#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/math/Rgba.h"
#include "core/math/Vec3.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class SceneObject;
class UiText;

// The city's timed checkpoint missions: the clock, the elapsed time, the message label,
// and returning every checkpoint but the start points to hiding while none runs.
class SystemMission : public Component {
 public:
  float time = 0.0f;            // s left on the mission clock
  float timeMissionSec = 0.0f;  // elapsed time, the seconds part
  float timeMissionMin = 0.0f;  // elapsed time, whole minutes
  std::vector<Ref<SceneObject>> pontos;  // every checkpoint of every mission
  Ref<UiText> text_;            // the message label
  Ref<UiText> text_time;        // the clock label

 private:
  Rgba cor_text_{1, 1, 1, 0};  // message colour; its alpha is the time it still shows

 public:
  Ref<SceneObject> textContage;  // the clock's container, shown while a mission runs
  bool atv = false;              // a mission runs

  // The texts of one language, by locale position.
  struct Texts {
    const char* needVehicle;
    const char* finishPrefix;
    const char* failed;
  };
  static const std::array<Texts, 4> texts;
  static constexpr const char* startText = "Gooooooo!";

  // Shows `tex` in colour `c` for `a` seconds, starts a mission when `value`, and puts
  // `add` seconds on the clock.
  void MissionStart(float a, bool value, const std::string& tex, Rgba c, float add);

  void onStart() override;
  void onFrame() override;
  void onDestroy() override;

  // Read-outs for the report and tests.
  enum class Outcome { Idle, Running, Passed, Failed };
  Outcome outcome() const { return outcome_; }
  static const char* outcomeName(Outcome o);
  const Rgba& messageColor() const { return cor_text_; }
  bool messageShowing() const { return cor_text_.a > 0.0f; }
  int checkpointReached() const { return reached_; }
  // A checkpoint calls these as it is reached: the start of a chain, a point on it, the finish.
  void noteStarted() { reached_ = 0; outcome_ = Outcome::Running; }
  void noteCheckpoint() { ++reached_; }
  void notePassed() {
    if (outcome_ == Outcome::Running) ++reached_;
    outcome_ = Outcome::Passed;
  }

  // Seats the player in a car standing just before the start point of mission `index`.
  std::string placePlayerAtMission(int index);

 private:
  static int IntLocalization();
  void showClock();
  void runClock();
  void showIdle();
  void fadeMessage();
  std::vector<SceneObject*> startPoints() const;
  SceneObject* playerObject() const;
  void trackPlayerSpeed();
  bool targetFromPlayer(nlohmann::json& into) const;  // in place; false: no target
  void registerProbes();
  void removeProbes();

  Outcome outcome_ = Outcome::Idle;
  Vec3 lastPlayerPosition_;
  float playerSpeed_ = 0.0f;  // m/s along the player's heading, for tools
  float sinceMoved_ = 0.0f;
  bool tracking_ = false;
  int reached_ = -1;  // checkpoints reached in the current or last mission; -1 before any
  static inline SystemMission* probeOwner_ = nullptr;
};
