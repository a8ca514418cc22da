#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "core/Runtime.h"
#include "core/nav/NavAgent.h"
#include "core/nav/NavMeshSurface.h"
#include "core/nav/Navigation.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"
#include "platform/nav/NavigationService.h"

// A runtime with the navigation service and an empty running scene; helpers place
// ground, walls and agents, and step frames at 60 per second.
struct NavWorld : ::testing::Test {
  static constexpr float kFrame = 1.0f / 60.0f;
  Runtime runtime;
  Scene* scene = nullptr;
  NavigationService* nav = nullptr;

  void SetUp() override {
    TimeControl::reset();
    runtime.addService(std::make_unique<NavigationService>());
    nav = runtime.service<NavigationService>();
    runtime.setScene(std::make_unique<Scene>("nav"));
    scene = runtime.scene();
  }

  // A flat square floor whose top is at y = 0.
  NavMeshSurface& ground(float halfSize, SceneObject* into = nullptr) {
    SceneObject& o = into ? *into : scene->create("ground");
    auto& s = o.add<NavMeshSurface>();
    s.addBox({0, -0.5f, 0}, {halfSize, 0.5f, halfSize});
    return s;
  }
  NavMeshSurface& obstacle(const Vec3& centre, const Vec3& half, float yaw = 0.0f) {
    auto& s = scene->create("obstacle").add<NavMeshSurface>();
    s.area = NavArea::Obstacle;
    s.addBox(centre, half, Quat::euler(0, yaw, 0));
    return s;
  }
  NavAgent& agent(const Vec3& at) {
    SceneObject& o = scene->create("walker");
    o.setPosition(at);
    return o.add<NavAgent>();
  }
  void run(float seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) runtime.frame(kFrame);
  }
  template <class F>
  void runWatching(float seconds, F&& watch) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) {
      runtime.frame(kFrame);
      watch();
    }
  }
};

inline float flatDistance(const Vec3& a, const Vec3& b) { return Vec3::distance({a.x, 0, a.z}, {b.x, 0, b.z}); }

// Whether p lies inside a yawed box's footprint grown by margin.
inline bool insideFootprint(const Vec3& p, const Vec3& centre, const Vec3& half, float yaw, float margin = 0.0f) {
  Vec3 local = Quat::euler(0, yaw, 0).inverse() * (p - centre);
  return std::fabs(local.x) < half.x + margin && std::fabs(local.z) < half.z + margin;
}
