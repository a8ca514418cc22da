#pragma once
#include <memory>
#include <vector>

#include "core/Service.h"
#include "core/physics/PhysicsBackend.h"
#include "core/scene/Scene.h"

struct PhysicsWorld;

// Rigid bodies, colliders, triggers, joints, character movers and wheels on Bullet. It
// watches the running scene, builds the engine's objects from its components before
// each fixed step, steps the world, writes poses back and delivers trigger and collision
// events. It also answers the Physics facade's queries.
class PhysicsService : public Service, public SceneObserver, public PhysicsBackend {
 public:
  PhysicsService();
  ~PhysicsService() override;

  const char* name() const override { return "physics"; }
  void attach(Scene& scene) override;
  void detach(Scene& scene) override;
  void stepPhysics(Scene& scene, float dt) override;

  void componentAdded(Component& c) override;
  void componentRemoved(Component& c) override;
  void objectMoved(SceneObject& o) override;

  bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, const QueryFilter& filter,
               RayHit* hit) override;
  std::vector<CollisionShape*> overlapSphere(const Vec3& center, float radius, const QueryFilter& filter) override;
  CollisionFlags moveCharacter(CharacterMover& mover, const Vec3& displacement) override;
  void colliderChanged(CollisionShape& shape) override;
  void componentActivity(Component& c) override;

  // Engine objects in the world, for tests and benchmarks.
  struct Counts {
    int bodies = 0, statics = 0, triggers = 0, movers = 0, joints = 0;
  };
  Counts counts() const;
  // Bodies, movers, wheels and joints the last step looked at: only live ones.
  struct Visits {
    long bodies = 0, movers = 0, wheels = 0, joints = 0;
  };
  Visits lastStepVisits() const;

 private:
  std::unique_ptr<PhysicsWorld> world_;
  Scene* scene_ = nullptr;
};
