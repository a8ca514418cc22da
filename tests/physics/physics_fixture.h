/*
 * Gives the physics tests a fresh scene with a physics service, and short helpers to fill it and
 * let time pass. SetUp must run before any helper, so a derived fixture calls it first. The
 * runtime is handed the scene and the service; the raw pointers here only borrow them, and scene
 * no longer points at the current one once a test replaces it.
 */
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/Runtime.h"
#include "core/physics/CollisionShape.h"
#include "core/physics/Physics.h"
#include "core/physics/RigidBody.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"
#include "platform/physics/PhysicsService.h"

// A scene with the physics service; one frame of 0.02 s is one physics step.
struct PhysicsTest : ::testing::Test {
  Runtime runtime;
  Scene* scene = nullptr;
  PhysicsService* physics = nullptr;

  void SetUp() override {
    // Time, ignored pairs and gravity are static state that a previous test may have changed, so
    // they are reset before the scene is built.
    TimeControl::reset();
    Physics::clearIgnores();
    Physics::setGravity({0, -9.81f, 0});
    runtime.setScene(std::make_unique<Scene>("physics"));
    scene = runtime.scene();
    runtime.addService(std::make_unique<PhysicsService>());
    physics = runtime.service<PhysicsService>();
  }

  void steps(int n) {
    for (int i = 0; i < n; ++i) runtime.frame(Time::fixedDeltaTime);
  }
  // Rounds to the nearest step, since a float quotient can land just under a whole number and a
  // plain cast would then lose a step.
  void seconds(float s) { steps(static_cast<int>(std::lround(s / Time::fixedDeltaTime))); }

  SceneObject& object(const std::string& name, const Vec3& at, SceneObject* parent = nullptr) {
    SceneObject& o = scene->create(name, parent);
    // Set after parenting and in world space, so a child's place does not depend on its parent's.
    o.setPosition(at);
    return o;
  }
  CollisionShape& box(const std::string& name, const Vec3& at, const Vec3& size, SceneObject* parent = nullptr) {
    return object(name, at, parent).add<CollisionShape>().setBox(size);
  }
  // A still floor whose top is at y = 0.
  CollisionShape& floor(float size = 200) { return box("floor", {0, -0.5f, 0}, {size, 1, size}); }
  RigidBody& body(SceneObject& o, float mass = 1) {
    auto& rb = o.add<RigidBody>();
    rb.mass = mass;
    return rb;
  }
  RigidBody& dynamicBox(const std::string& name, const Vec3& at, const Vec3& size = {1, 1, 1}, float mass = 1) {
    CollisionShape& s = box(name, at, size);
    return body(s.object(), mass);
  }
};

inline bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
