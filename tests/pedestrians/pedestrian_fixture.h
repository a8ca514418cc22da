#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "content/player/PlayerStage.h"
#include "core/Runtime.h"
#include "core/SceneManager.h"
#include "core/SettingsStore.h"
#include "core/input/Input.h"
#include "core/nav/NavMeshSurface.h"
#include "core/physics/CollisionShape.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/time/Time.h"
#include "pedestrians/IA.h"
#include "pedestrians/PedestrianPlacement.h"
#include "traffic/WAY_NPC.h"
#include "platform/nav/NavigationService.h"
#include "player/InputManager.h"
#include "player/Player.h"
#include "support/GameplayServices.h"
#include "world/TIME.h"

// The real player stage (with the pedestrian pool) on a flat walkable ground; helpers
// take townspeople from the pool, lay out walk points and step frames at 60 a second.
struct PedestrianFixture : ::testing::Test {
  static constexpr float kFrame = 1.0f / 60.0f;
  Runtime runtime;
  Scene* scene = nullptr;
  PlayerStage stage;
  Player* player = nullptr;
  std::filesystem::path configDir;

  void SetUp() override {
    TimeControl::reset();
    Input::reset();
    TIME::IA_Rain = false;
    configDir = std::filesystem::temp_directory_path() / ("pedestrian_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(configDir);
    SettingsStore::openGlobal(configDir);
    addGameplayServices(runtime);
    runtime.addService(std::make_unique<NavigationService>());
    runtime.setScene(std::make_unique<Scene>("city", 2));
    scene = runtime.scene();
    {
      Scene::BuildScope scope(*scene);
      SceneObject& ground = scene->create("Ground");
      ground.setTag("chao");
      ground.add<CollisionShape>().setBox({400, 1, 400}, {0, -0.5f, 0});
      ground.add<NavMeshSurface>().addBox({0, -0.5f, 0}, {100, 0.5f, 100});
      stage = buildPlayerStage(*scene, {0, 0.05f, 0}, 0.0f);
    }
    player = stage.player->get<Player>();
    frames(5);
  }
  void TearDown() override {
    Input::reset();
    TIME::IA_Rain = false;
    SceneManager::clear();
    Time::timeScale = 1.0f;
    InputManager::player.reset();
    std::filesystem::remove_all(configDir);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) runtime.frame(kFrame);
  }
  void seconds(float s) { frames(static_cast<int>(s / kFrame + 0.5f)); }

  SceneObject& camera() { return *stage.mainCamera; }
  // A point `ahead` metres in front of the camera and `right` to its right, on the ground.
  Vec3 inView(float ahead, float right = 0.0f) {
    Vec3 f = camera().forward(), r = camera().right();
    f.y = r.y = 0.0f;
    Vec3 p = camera().position() + f.normalized() * ahead + r.normalized() * right;
    p.y = 0.0f;
    return p;
  }
  SceneObject& point(const char* name, const Vec3& at) {
    SceneObject& o = scene->create(name);
    o.setPosition(at);
    o.setTag("wayNPC");
    o.add<WAY_NPC>();
    return o;
  }
  static WAY_NPC& way(SceneObject& o) { return *o.get<WAY_NPC>(); }
  // A pedestrian from the pool at `at`, facing `yaw`, heading for `target`.
  IA& townsperson(const Vec3& at, SceneObject* target = nullptr, float yaw = 0.0f, bool stopped = false) {
    IA* ia = takePedestrian(*scene);
    EXPECT_NE(ia, nullptr);
    placePedestrian(*ia, at, Quat::euler(0, yaw, 0), target, 1, stopped);
    return *ia;
  }
  // A still collider tagged as a low-detail walker, which dodge rays count as a person.
  SceneObject& bystander(const Vec3& centre, const Vec3& size) {
    SceneObject& o = scene->create("Bystander");
    o.setTag("NpcLow");
    o.setPosition(centre);
    o.add<CollisionShape>().setBox(size);
    return o;
  }
};
