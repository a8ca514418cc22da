#pragma once
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/scene/Ref.h"

class CollisionShape;
class Player;
class SceneObject;

// The player's jump and the ledges it catches, hangs from, shimmies along and climbs,
// with the vertical bookkeeping of every frame on foot (falls, landing, the hard-landing
// flag) and the ledge's report fields and set-up command.
class PlayerJumpHold {
 public:
  explicit PlayerJumpHold(Player& player) : player_(player) {}

  Ref<SceneObject> fixeToHold;
  bool atvHold = false;
  float timeHold = 0.0f;
  float timeHoldOff = 0.0f;

  void Jump_Ok();
  void SystemJump();     // the jump request, then the vertical bookkeeping
  void FunctionHold();   // the ledge step
  void moveHanging();    // takes the place of the grounded or airborne move while hanging
  void _Hold(SceneObject& fixe);  // starts hanging from the ledge
  void catchLedge(CollisionShape& other);
  void findLedges();
  void landed() { time_air_ = 0.0f; }  // a teleport is not a fall

  void registerProbes();
  void removeProbes();

  // Read-outs for tests and tools.
  float timeAir() const { return time_air_; }
  bool jumpRequested() const { return atvJump_; }
  float shimmyAxis() const { return HorAxisHold_; }

 private:
  void checkJumpRequest();
  void _Jump();
  void endTakeOffThatNeverCame();
  void verticalBookkeeping();
  void updateShimmyLimits();
  void hang();
  void turnTowardLedge();
  void snapOntoLedge();
  float shimmyDirection();
  SceneObject* nearestLedge(float* distance) const;
  bool ledgeReport(nlohmann::json& into) const;  // in place; false: no ledge
  std::string placeAtLedge(const nlohmann::json& args);

  Player& player_;
  bool atvJump_ = false;
  bool air_ = false;
  float timeJump_ = 0.0f;
  float groundedSinceJump_ = 0.0f;  // s on the ground since the jump started, until the take-off
  float time_air_ = 0.0f;
  float HorAxisHold_ = 0.0f;
  std::vector<Ref<SceneObject>> ledges_;  // every ledge of the scene, found at the start
};
