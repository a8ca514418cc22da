#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/camera/CameraRigService.h"
#include "core/camera/OrbitCamera.h"
#include "core/render/Camera.h"
#include "core/scene/DrawnPoses.h"
#include "core/Runtime.h"
#include "core/physics/CollisionShape.h"
#include "core/physics/Physics.h"
#include "core/physics/RigidBody.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"
#include "platform/physics/PhysicsService.h"

namespace {

// What each picture shows: poses read in the present phase.
struct PictureLog : Service {
  std::vector<const SceneObject*> watched;
  std::vector<std::vector<Vec3>> shown;
  const char* name() const override { return "picture log"; }
  void present(Scene&) override {
    shown.resize(watched.size());
    for (std::size_t i = 0; i < watched.size(); ++i) shown[i].push_back(watched[i]->position());
  }
};

// A driver kept on a seat that is not its parent, as the game's drivers are.
struct SeatRider : Component {
  SceneObject* seat = nullptr;
  void onFrame() override {
    object().setPositionAndRotation(seat->position(), seat->rotation());
    DrawnPoses::rideAlong(object(), *seat);
  }
};

// How far each frame moved along z, from frame `from` on.
std::vector<float> advances(const std::vector<Vec3>& path, std::size_t from) {
  std::vector<float> out;
  for (std::size_t i = from + 1; i < path.size(); ++i) out.push_back(path[i].z - path[i - 1].z);
  return out;
}

float mean(const std::vector<float>& v) {
  float sum = 0;
  for (float x : v) sum += x;
  return sum / static_cast<float>(v.size());
}

float spread(const std::vector<float>& v) { return *std::max_element(v.begin(), v.end()) - *std::min_element(v.begin(), v.end()); }

// A car rolling at 20 m/s with nothing to stop it, a driver on its seat, and a damped
// chase camera like the game's.
struct CarWorld {
  Runtime runtime;
  Scene* scene = nullptr;
  SceneObject* car = nullptr;
  SceneObject* driver = nullptr;
  SceneObject* camera = nullptr;
  PictureLog* log = nullptr;
  std::vector<Vec3> stepPoses;  // the car where the game sees it, after each frame

  explicit CarWorld(bool presenting) {
    TimeControl::reset();
    Physics::clearIgnores();
    Physics::setGravity({});
    runtime.setScene(std::make_unique<Scene>("road"));
    scene = runtime.scene();
    runtime.addService(std::make_unique<PhysicsService>());
    car = &scene->create("car");
    car->add<CollisionShape>().setBox({2, 1, 4});
    RigidBody& body = car->add<RigidBody>();
    body.mass = 1200;
    body.velocity = {0, 0, 20};
    SceneObject& seat = scene->create("seat", car);
    seat.setLocalPosition({0.4f, 0.5f, 0.3f});
    driver = &scene->create("driver");
    driver->add<SeatRider>().seat = &seat;
    runtime.addService(std::make_unique<CameraRigService>());
    camera = &scene->create("Main Camera");
    camera->setTag("MainCamera");
    camera->add<Camera>();
    auto& rig = scene->create("car rig").add<OrbitCamera>();
    rig.follow = car;
    rig.lookAt = car;
    rig.damping = 0.3f;
    runtime.addService(std::make_unique<PictureLog>());
    log = runtime.service<PictureLog>();
    log->watched = {car, driver, camera};
    runtime.setPresenting(presenting);
  }
  ~CarWorld() { Physics::setGravity({0, -9.81f, 0}); }
  void frames(int n, float dt) {
    for (int i = 0; i < n; ++i) {
      runtime.frame(dt);
      stepPoses.push_back(car->position());
    }
  }
};

TEST(DrawnPoses, ACarAtConstantSpeedIsDrawnMovingByEvenStepsUnderFramesThatMissTheSteps) {
  for (const float hz : {60.0f, 90.0f, 120.0f, 50.0f, 23.0f}) {
    SCOPED_TRACE(testing::Message() << hz << " Hz");
    CarWorld world(true);
    world.frames(static_cast<int>(hz * 2.5f), 1.0f / hz);
    const std::size_t settled = static_cast<std::size_t>(hz);  // the chase camera has caught up
    // Steps and frames miss each other: where the game sees the car moves by whole steps.
    if (hz != 50.0f) {
      const std::vector<float> game = advances(world.stepPoses, settled);
      EXPECT_GT(spread(game), 0.3f * mean(game));
    }
    for (std::size_t which : {0u, 1u, 2u}) {
      SCOPED_TRACE(which == 0 ? "car" : which == 1 ? "driver" : "chase camera");
      const std::vector<float> drawn = advances(world.log->shown[which], settled);
      EXPECT_NEAR(mean(drawn), 20.0f / hz, 2e-3f);
      EXPECT_LT(spread(drawn), 0.05f * mean(drawn));
    }
    // The driver is drawn on the drawn seat.
    const Vec3 seat = world.log->shown[0].back() + Vec3{0.4f, 0.5f, 0.3f};
    EXPECT_LT(Vec3::distance(world.log->shown[1].back(), seat), 1e-3f);
  }
}

TEST(DrawnPoses, DrawingLeavesTheGameWhereItsStepsPutItAndATeleportIsDrawnWhereItLands) {
  std::vector<Vec3> seen, unseen, seenCamera, unseenCamera;
  {
    CarWorld world(true);
    world.frames(40, 1.0f / 60.0f);
    seen = world.stepPoses;
    seenCamera.push_back(world.camera->position());
  }
  {
    CarWorld world(false);
    world.frames(40, 1.0f / 60.0f);
    unseen = world.stepPoses;
    unseenCamera.push_back(world.camera->position());
  }
  EXPECT_EQ(seen, unseen);
  EXPECT_EQ(seenCamera, unseenCamera);

  CarWorld world(true);
  world.frames(10, 1.0f / 60.0f);
  for (int i = 0; i < 6; ++i) {
    world.car->setPosition({50.0f + i, 0, 0});  // put there by the game after its step: no blend from afar
    world.frames(1, 1.0f / 60.0f);
    const Vec3 drawn = world.log->shown[0].back();
    EXPECT_GT(drawn.x, 49.9f + i);
    EXPECT_LT(Vec3::distance(drawn, world.car->position()), 20.0f * 0.02f + 1e-3f);
  }
}

}  // namespace
