#include "content/scenes/GameScenes.h"

#include <memory>

#include "content/city/CityGenerator.h"
#include "content/city/CitySceneBuilder.h"
#include "content/missions/MissionContent.h"
#include "content/pedestrians/EnemyStage.h"
#include "content/pedestrians/PedestrianStage.h"
#include "content/player/PlayerStage.h"
#include "content/scenes/CityScene.h"
#include "content/sounds/GameSounds.h"
#include "content/menus/MenuScenes.h"
#include "menus/MenuProbes.h"
#include "content/traffic/CityTraffic.h"
#include "content/traffic/CitySpawners.h"
#include "content/vehicles/ParkedCars.h"
#include "content/world/CityLights.h"
#include "content/world/CityRadio.h"
#include "content/world/ClockRig.h"
#include "content/world/CityProps.h"
#include "content/world/WetGround.h"
#include "core/SceneManager.h"
#include "core/render/Camera.h"
#include "core/scene/Scene.h"

namespace {

// The living city on top of the static one: clock and lights, the player, sound, cars,
// missions, traffic, spawners, props and the people.
void populateCity(Scene& scene, CitySceneBuilder& builder) {
  builder.buildMarkers();
  // The day-night clock drives the sun, moon, stars, fog and sky.
  buildClockRig(scene);
  // House lights and lit windows, street lamps, block detail by distance, lit zones;
  // after the clock, so they see its day flag from the first frame.
  buildCityLights(scene, builder.objects(), cityPlan());
  // The player, its main camera, rigs, HUD and map corner, at the start point.
  buildPlayerStage(scene, cityPlan().PosZero, cityStartYaw(cityPlan()));
  // The city's sound: ambience on foot, the radio at the wheel, the rain; after the
  // player stage, whose in-game panel has the music slider.
  buildCityRadio(scene);
  // A few cars standing at the parking places near the start.
  parkCars(scene, cityPlan());
  // The timed checkpoint missions, their labels and the guide arrow.
  buildMissions(scene);
  // Traffic lights, brake areas and the fixed traffic on request.
  buildCityTraffic(scene, cityPlan(), builder.objects());
  // The spawners that fill the streets and sidewalks around the camera.
  buildCitySpawners(scene, cityPlan(), builder.objects());
  // Poles that fall, props that snap back, window rooms, the quay's water, signs.
  buildCityProps(scene, cityPlan(), builder.objects());
  // The streets darken and shine in the rain.
  buildWetGround(scene, builder.objects().materials);
  // The census of townspeople and the crowd already in view when the city opens.
  buildPedestrians(scene);
  // The toughs at their posts on a square, the pier and a back street.
  buildEnemies(scene, cityPlan());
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
      // The longest sounds are made in stages of their own, so no frame of the load waits
      // for all of them (a browser page has one thread for everything).
      [](Scene&) { GameSounds::get(GameSounds::RadioStation); },
      [](Scene&) {
        GameSounds::get(GameSounds::CityAmbience);
        GameSounds::get(GameSounds::Rain);
      },
      step([](CitySceneBuilder& b) {
        b.buildRoadNetwork();
        b.buildWalkNetwork();
        b.buildJunctions();
      }),
      [loading](Scene& scene) {
        Scene::BuildScope scope(scene);
        populateCity(scene, *loading->builder);
        loading->builder.reset();
      },
  };
}

}  // namespace

namespace {

struct ChosenCity {
  std::uint64_t seed = citySeed;
  std::unique_ptr<CityPlan> plan;
};

ChosenCity& chosenCity() {
  static ChosenCity city;
  return city;
}

}  // namespace

void useCitySeed(std::uint64_t seed) {
  ChosenCity& city = chosenCity();
  if (city.seed == seed) return;
  city.seed = seed;
  city.plan.reset();
}

std::uint64_t currentCitySeed() { return chosenCity().seed; }

const CityPlan& cityPlan() {
  ChosenCity& city = chosenCity();
  if (!city.plan) city.plan = std::make_unique<CityPlan>(generateCity(city.seed));
  return *city.plan;
}

void registerGameScenes() {
  SceneManager::registerScene(0, "Intro", buildIntroScene);
  SceneManager::registerScene(1, "Start", buildMainMenuScene);
  registerMenuProbes();
  SceneManager::registerScene(2, "City", cityStages());
}
