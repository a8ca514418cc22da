#pragma once
#include <memory>

#include "core/anim/AnimControllerAsset.h"

// The animation controllers of the game's people, with the parameters the game sets and
// the states it plays or reads. Each call makes a fresh asset, so a template can add its
// state hooks (AnimLayer::find(state)->hook<T>(...)) before handing it to controllers.
class HumanoidControllers {
 public:
  // The player: locomotion by "Velocity", standing and running jumps, falls and hard
  // landings, ledge hang, shimmy and climb, the four-attack chain with its clip events,
  // hit reactions and the car.
  static std::shared_ptr<AnimControllerAsset> player();
  // A full pedestrian: locomotion by "MyVelocity", fear run ("Run" without "Atk"),
  // fighting stance, punch and kick chosen by "ale_attack", hit reactions and the car.
  static std::shared_ptr<AnimControllerAsset> pedestrian();
  // The enemy: walks or runs while "walking" (running with "Run"), fighting stance with
  // "Atk" once it stands, punch and kick chosen by "ale_attack", hit reactions and the car.
  static std::shared_ptr<AnimControllerAsset> enemy();
  // A low-detail walker: the walking blend "speed", "Stopped" and the style "type".
  static std::shared_ptr<AnimControllerAsset> lowDetailWalker();
  // A low-detail driver figure: sits in state "driving".
  static std::shared_ptr<AnimControllerAsset> lowDetailDriver();
};
