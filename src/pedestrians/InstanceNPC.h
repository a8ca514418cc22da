#pragma once
#include "core/math/Vec3.h"
#include "core/physics/RayHit.h"
#include "core/scene/Ref.h"
#include "traffic/Spawner.h"

class Pool;
class SceneObject;
class WAY_NPC;

// A walker spawner on a sidewalk point: while the camera sees it 40 to 120 m away it now
// and then drops a low-detail walker from the pool near itself, in two bands (40–80 m
// and 80–120 m) that each decide once on entering and then every 15 to 24 s. The spawner
// index visits it.
class InstanceNPC : public Spawner {
 public:
  float difVertical = 4.0f;    // m of spawn area ahead of the spawner
  float difHorizontal = 1.0f;  // m of spawn area to each side
  float distance = 1000.0f;    // m to the camera, measured at the end of each frame
  bool Stopped = false;        // makes standing walkers at its own position
  bool function = false;       // with Stopped: spawns at every decision
  Ref<WAY_NPC> wayNPC;         // the point whose way1 a walker sent in direction 1 heads for
  Ref<Pool> pool;              // the low-walker pool
  int RandomAtv = 0;           // spawns when at most 1

  bool Look() const;
  int NpcRandomDecision() const;
  // Gives a spawned walker (full or low) its way point and direction.
  void Destination(SceneObject& obj, int direction, SceneObject* target) const;
  // Drops a low-detail walker from the pool near the spawner, on its way; false over no
  // ground or with the pool spent.
  bool Instance_Object();
  // The same with a full pedestrian from `people`, as a walker handing over would leave it.
  bool placeFull(Pool& people);

  float workCone() const override;
  float workReach() const override;
  void visit() override;
  // Left out, it was out of both bands or out of view: both bands are armed again.
  void wake(float asleep) override;

  void onCreate() override;
  void onStart() override;

 private:
  struct Band {
    bool armed = true;
    float time = 0.0f;
    int wait = 15;
  };
  void SystemLong();
  void SystemMiddle();
  void decide(Band& band);
  bool spawnSpot(Vec3& at);
  void sendOnWay(SceneObject& w);

  Ref<SceneObject> Cam_;
  RayHit hit_;
  Band long_, middle_;
  bool seen_ = false;  // Look() this frame
};
