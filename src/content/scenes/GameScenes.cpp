#include "content/scenes/GameScenes.h"

#include <memory>

#include "content/city/CityGenerator.h"
#include "content/city/CitySceneBuilder.h"
#include "content/player/PlayerStage.h"
#include "content/scenes/CityScene.h"
#include "content/scenes/StandInScenes.h"
#include "content/vehicles/ParkedCars.h"
#include "core/SceneManager.h"
#include "core/render/Camera.h"
#include "core/render/LightSource.h"
#include "core/render/RenderSettings.h"
#include "core/scene/Scene.h"

namespace {

// A fixed afternoon sun and sky until the day-night clock drives them.
void buildDaylight(Scene& scene) {
  SceneObject& sun = scene.create("Sun");
  sun.setEulerAngles({50, 330, 0});
  sun.add<LightSource>(LightType::Directional, Rgba{1, 0.96f, 0.9f, 1}, 1.1f);
  RenderSettings::reset();
  RenderSettings::fog = true;
  RenderSettings::fogColor = {0.7f, 0.75f, 0.8f, 1};
  RenderSettings::fogDensity = 0.004f;
  RenderSettings::skybox = MaterialRef::create(Rgba::white(), "Sky");
  RenderSettings::skybox->shader = MaterialShader::Sky;
  RenderSettings::skybox->setFloat("_Exposure", 1.0f);
}

// The city loads in stages, one a frame: the plan, the static city, the networks, the rest.
std::vector<SceneManager::Stage> cityStages() {
  struct Loading {
    std::unique_ptr<CitySceneBuilder> builder;
  };
  auto loading = std::make_shared<Loading>();
  auto step = [loading](auto work) {
    return [loading, work](Scene& scene) {
      Scene::BuildScope scope(scene);
      work(*loading->builder);
    };
  };
  return {
      [loading](Scene& scene) {
        Scene::BuildScope scope(scene);
        loading->builder = std::make_unique<CitySceneBuilder>(scene, cityPlan());
        loading->builder->buildGround();
      },
      step([](CitySceneBuilder& b) { b.buildBlocks(); }),
      step([](CitySceneBuilder& b) {
        b.buildRoadNetwork();
        b.buildWalkNetwork();
        b.buildJunctions();
      }),
      [loading](Scene& scene) {
        Scene::BuildScope scope(scene);
        loading->builder->buildMarkers();
        loading->builder.reset();
        buildDaylight(scene);
        // The player, its main camera, rigs, HUD and map corner, at the start point.
        buildPlayerStage(scene, cityPlan().PosZero, cityStartYaw(cityPlan()));
        // A few cars standing at the parking places near the start.
        parkCars(scene, cityPlan());
      },
  };
}

}  // namespace

const CityPlan& cityPlan() {
  static const CityPlan plan = generateCity(citySeed);
  return plan;
}

void registerGameScenes() {
  SceneManager::registerScene(0, "Intro", buildIntroStandIn);
  SceneManager::registerScene(1, "Start", buildMenuStandIn);
  SceneManager::registerScene(2, "City", cityStages());
}
