#pragma once
#include <vector>

#include <nlohmann/json.hpp>

#include "core/math/Vec3.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class SceneObject;

// The lane points a car drives to reach each checkpoint, for tools: the "mission.guide"
// report field names the point a driver should steer at now on the way to the guide
// arrow's checkpoint, so a test driver keeps to the streets instead of cutting corners.
class MissionRoute : public Component {
 public:
  struct Leg {
    Ref<SceneObject> checkpoint;
    std::vector<Vec3> points;  // in driving order, ending at the checkpoint
  };
  std::vector<Leg> legs;
  float lookAhead = 9.0f;  // m: the steering point is the first route point this far on

  void onStart() override;
  void onDestroy() override;

  // The steering point from the player: metres right and ahead of the player's heading.
  bool guide(nlohmann::json& into) const;  // in place; false: no guide

 private:
  const Leg* legOf(const SceneObject* checkpoint) const;
  Vec3 steeringPoint(const Leg& leg, const Vec3& from) const;
  static inline MissionRoute* probeOwner_ = nullptr;
};
