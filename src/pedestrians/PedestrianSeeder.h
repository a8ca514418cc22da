#pragma once
#include "core/math/Vec3.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class PedestrianCensus;
class Pool;
class SceneObject;
class WAY_NPC;

// A fixed crowd of full pedestrians from the pool, for runs that want many people at hand
// (the "seedPedestrians" debug command adds it): `count` of them on the walk chains
// nearest `start` when it starts, a few of them standing, and, with `refill`, a new one on
// a walk point ahead of the camera whenever the number falls. Needs a PedestrianCensus on
// its object.
class PedestrianSeeder : public Component {
 public:
  int count = 30;
  int standingEvery = 8;       // every n-th one stands still
  bool refill = true;
  float refillEvery = 0.2f;    // s between checks
  float refillNear = 16.0f;    // m from the camera, at least
  float refillFar = 34.0f;     // m from the camera, at most
  float refillCone = 45.0f;    // degrees either side of the camera's heading
  Vec3 start;                  // where the first crowd gathers
  float clearAround = 5.0f;    // m around the start left free of people
  float reach = 36.0f;         // m from the start, at most, inside the camera's range

  void onStart() override;
  void onFrame() override;

  int placed() const { return placed_; }

 private:
  void seedAtStart();
  bool placeAt(const WAY_NPC& point, float along, bool standing, float credit);
  const WAY_NPC* pointAheadOfCamera() const;

  Ref<PedestrianCensus> census_;
  Ref<SceneObject> cam_;
  Ref<Pool> pool_;  // the pedestrian pool, found once
  float sinceCheck_ = 0.0f;
  int placed_ = 0;
};
