#pragma once
#include <array>

#include "core/camera/OrbitSpec.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class OrbitCamera;

// While the player fights, the on-foot views rise and stand back a little, so the one the
// player fights shows over the player's head instead of hiding behind the body; when the
// fight is over they settle back. Lives on the main camera.
class FightView : public Component {
 public:
  std::array<Ref<OrbitCamera>, 3> rigs;  // the three on-foot rigs
  float rise = 1.6f;                     // m every orbit climbs in a fight
  float standBack = 0.6f;                // m every orbit widens
  float ease = 0.6f;                     // s to come fully in or out

  float blend() const { return blend_; }

  void onStart() override;
  void onFrame() override;
  void onDestroy() override;

 private:
  void apply();

  std::array<std::array<OrbitSpec, 3>, 3> rest_{};  // each rig's own orbits
  float blend_ = 0.0f;
};
