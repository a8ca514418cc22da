#pragma once
// The wheels' pass of a step: a ray down from each live wheel, its spring, and the tyre's
// grip pushing the body it belongs to.
struct BodyEntry;
struct PhysicsWorld;
struct RayHit;
struct WheelEntry;
class PhysicsWheel;

class WheelSimulation {
 public:
  explicit WheelSimulation(PhysicsWorld& w);
  void step(float dt);

 private:
  void gatherBodies();
  void simulate(WheelEntry& we, float dt);
  static void spinInTheAir(PhysicsWheel& w, float inertia, float dt);
  void applyTyreForces(BodyEntry& e, PhysicsWheel& w, const RayHit& hit, float load, float inertia, float dt);

  PhysicsWorld& world_;
};
