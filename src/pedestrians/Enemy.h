#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/audio/SoundClip.h"
#include "core/math/Quat.h"
#include "core/math/Rgba.h"
#include "core/math/Vec3.h"
#include "core/scene/Ref.h"
#include "pedestrians/Pedestrian.h"

class AnimController;
class AudioChannel;
class CharacterMover;
class MeshVisual;
class NavAgent;
class RigidBody;
class Scene;
class SceneObject;

// A hand-placed tough: it walks its own mover straight at a guide object that finds the
// way over the navmesh to one "target" after another and waits while the body lags.
// It flees, fights and falls as a townsperson does, fades its simple mesh with the
// camera's distance and leaves, with its guide, once far away or out of view: one made
// for a pool (`reusable`) goes back to it, as its template made it, and one made on
// its own is destroyed.
class Enemy : public Pedestrian {
 public:
  Ref<AnimController> aniEnemy;

 private:
  Ref<CharacterMover> CC_;
  int aleDamage_ = 0;

 public:
  float speed = 0.0f;      // m/s walking
  float speed_run = 0.0f;  // m/s running
  float DistanceTarget = 0.0f;  // m from the guide to `target`
  std::vector<Ref<SceneObject>> targets;

 private:
  float distance_ = 0.0f;  // m from the body to the guide
  bool walking_ = false;   // the body walks this frame
  Ref<NavAgent> consAgent_;

 public:
  Ref<SceneObject> objectDamageRightFoot;
  Ref<SceneObject> consc;   // the guide, with a NavAgent and a MeshVisual
  Ref<SceneObject> Camera_;

 private:
  float time_walking_ = 0.0f;

 public:
  bool waiting = false;
  Ref<SceneObject> StopObject;  // while it is there and active, the enemy waits
  float time_Alert = 0.0f;
  Ref<MeshVisual> MeshLowPoly;
  std::vector<Ref<SceneObject>> Mesh;  // the detailed mesh objects
  Rgba corLow{1, 1, 1, 0};

 private:
  float DistCamera_ = 0.0f;

 public:
  void Damage(SceneObject& Enemy, float value, int type) override;
  void SystemAlert(SceneObject& _newEnemy);

  void onCreate() override;
  void onActivate() override;
  void onDeactivate() override;
  void onDestroy() override;
  void onStart() override;

  // A copy of the enemy template at `path`, made now (at load) and put away, inactive,
  // for `comeOut`; null without such a template.
  static Enemy* reusable(Scene& scene, const std::string& path, const std::string& name);
  // Stands a put-away copy at `at`, facing `rot`, and lets it loose.
  void comeOut(const Vec3& at, const Quat& rot);
  bool reused() const { return reusable_; }

  // Read-outs for tests and tools.
  float distanceToGuide() const { return distance_; }
  float distanceToCamera() const { return DistCamera_; }
  bool walkingNow() const { return walking_; }

 private:
  // What the template made, for a copy that goes back to its pool.
  struct Rest {
    float life = 0.0f;
    int courage = 0;
    Rgba corLow;
    std::vector<Vec3> bonePositions;
    std::vector<Quat> boneRotations;
    std::vector<Ref<SceneObject>> objectHands;
    std::vector<Vec3> objectPositions;
    std::vector<Quat> objectRotations;
    Ref<SceneObject> guide;
    Vec3 guidePosition;
    Quat guideRotation;
  };

  void beginLife();
  void startOver();
  void putBackCarried();
  void putBackGuide();
  void FindNewDestination();
  SceneObject* anyTarget() const;
  void beginFrame() override;
  void guideStep();
  void aliveStep() override;
  void fallStep() override;
  void rideSeat() override;
  void IA();
  void followGuide();
  void throttleGuide();
  void SetAnimation() override;
  void endFrame() override;
  void SystemDistance();
  void SystemDead();
  void alertStep() override;
  void leave();
  void dropGuide();
  void guideAhead(float metres);
  void lookAt(const SceneObject& o);
  SceneObject* hitVolume(activeDamage::type limb) const override;
  void seated() override;  // pulled out again, unlike a townsperson, it keeps its mood and destination

  void CheckEnemyAttack();
  void Combat();
  void DropObject();

  bool reusable_ = false;
  Rest rest_;
};
