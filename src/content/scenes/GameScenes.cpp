#include "content/scenes/GameScenes.h"

#include "content/scenes/Turntable.h"
#include "core/SceneManager.h"
#include "core/render/Camera.h"
#include "core/render/LightSource.h"
#include "core/render/MeshVisual.h"
#include "core/render/RenderSettings.h"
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
  ground.setLocalScale({10, 1, 10});
  auto asphalt = MaterialRef::create({0.35f, 0.36f, 0.38f, 1}, "Asphalt");
  asphalt->mainTexture = Texture::checker(64, 8, {1, 1, 1, 1}, {0.85f, 0.85f, 0.85f, 1});
  asphalt->mainTextureScale = {10, 10};
  ground.add<MeshVisual>(Mesh::plane(), asphalt);
  SceneObject& box = scene.create("Spinner");
  box.setPosition({0, 1, 0});
  box.add<Turntable>();
  box.add<MeshVisual>(Mesh::box(), MaterialRef::create({0.8f, 0.25f, 0.15f, 1}, "Paint"));
  SceneObject& sun = scene.create("Sun");
  sun.setEulerAngles({50, 330, 0});
  sun.add<LightSource>(LightType::Directional, Rgba{1, 0.96f, 0.9f, 1}, 1.1f);
  RenderSettings::reset();
  RenderSettings::fog = true;
  RenderSettings::fogColor = {0.7f, 0.75f, 0.8f, 1};
  RenderSettings::fogDensity = 0.006f;
  RenderSettings::skybox = MaterialRef::create(Rgba::white(), "Sky");
  RenderSettings::skybox->shader = MaterialShader::Sky;
  RenderSettings::skybox->setFloat("_Exposure", 1.0f);
  buildCamera(scene, {0, 4, -8}, {0, 1, 0});
}

void buildEmpty(Scene& scene) { buildCamera(scene, {0, 1, -5}, {0, 1, 0}); }

}  // namespace

void registerGameScenes() {
  SceneManager::registerScene(0, "Intro", buildEmpty);
  SceneManager::registerScene(1, "Start", buildEmpty);
  SceneManager::registerScene(2, "City", buildStandInCity);
}
