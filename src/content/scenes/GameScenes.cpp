#include "content/scenes/GameScenes.h"

#include "content/scenes/Turntable.h"
#include "core/SceneManager.h"
#include "core/render/Camera.h"
#include "core/scene/Scene.h"

namespace {

void buildCamera(Scene& scene, const Vec3& at, const Vec3& lookAt) {
  SceneObject& cam = scene.create("Main Camera");
  cam.tag = "MainCamera";
  cam.add<Camera>();
  cam.setPosition(at);
  cam.lookAt(lookAt);
}

// Until the city generator lands: a ground plane and one spinning object.
void buildStandInCity(Scene& scene) {
  SceneObject& ground = scene.create("Ground");
  ground.tag = "chao";
  ground.setLocalScale({100, 1, 100});
  SceneObject& box = scene.create("Spinner");
  box.setPosition({0, 1, 0});
  box.add<Turntable>();
  buildCamera(scene, {0, 4, -8}, {0, 1, 0});
}

void buildEmpty(Scene& scene) { buildCamera(scene, {0, 1, -5}, {0, 1, 0}); }

}  // namespace

void registerGameScenes() {
  SceneManager::registerScene(0, "Intro", buildEmpty);
  SceneManager::registerScene(1, "Start", buildEmpty);
  SceneManager::registerScene(2, "City", buildStandInCity);
}
