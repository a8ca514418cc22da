#pragma once
#include "core/math/Vec3.h"
#include "core/scene/Component.h"

// A trigger volume at the edge of the playable map: whoever walks (or drives) into it
// is put back at PosZero.
class LimitMap : public Component {
 public:
  Vec3 PosZero{-225, -72, 612};  // where the player is put back, world metres

  void onTriggerEnter(CollisionShape& other) override;

 private:
  void bringBackDrivenCar(SceneObject& entering);
};
