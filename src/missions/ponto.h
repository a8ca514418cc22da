#pragma once
#include <string>

#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class SceneObject;
class SystemMission;

// One checkpoint of a mission: a start point ("PONTO", `In`), a point on the chain, or
// the finish (`Out`). Reached by car it moves the mission on; on foot it says a car is
// needed.
class ponto : public Component {
 public:
  static constexpr float Reach = 4.0f;  // units from the checkpoint to the player

 private:
  float distance_ = 0.0f;  // to the player, this frame

 public:
  Ref<SceneObject> Next;        // revealed when this one is reached; empty for none
  bool atv = false;             // reached since it last became active
  Ref<SystemMission> mission;
  bool In = false;              // a start point
  bool Out = false;             // the finish
  float add = 0.0f;             // s this intermediate checkpoint puts on the clock
  Ref<SceneObject> Player;      // the player's object, from the input hub when empty

  void onActivate() override;
  void onDeactivate() override;
  void onFrame() override;

  float distance() const { return distance_; }
  // "+5", "+2.5": the seconds in plain decimals, no trailing zeros.
  static std::string addText(float seconds);

 private:
  static int IntLocalization();
  bool findPlayer();
  bool playerDriving() const;
  void reachedOnFoot();
  void reachedFinish();
  void reachedByCar();
  void spawnBump();
};
