#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <memory>

#include "content/scenes/GameScenes.h"
#include "core/DebugCommands.h"
#include "core/Runtime.h"
#include "core/SceneManager.h"
#include "core/SettingsStore.h"
#include "core/anim/AnimationService.h"
#include "core/audio/AudioService.h"
#include "core/camera/CameraRigService.h"
#include "core/input/InputSystem.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "pedestrians/IA.h"
#include "pedestrians/PedestrianCensus.h"
#include "pedestrians/PedestrianSeeder.h"
#include "platform/nav/NavigationService.h"
#include "platform/physics/PhysicsService.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The real city as the game loads it, with the headless services and a seeded crowd of
// thirty, settled for a few seconds so it walks.
struct City {
  Runtime runtime;
  City() {
    SettingsStore::openGlobal(std::filesystem::temp_directory_path() / "bench_pedestrians");
    runtime.addService(std::make_unique<InputSystem>());
    runtime.addService(std::make_unique<PhysicsService>());
    runtime.addService(std::make_unique<NavigationService>());
    runtime.addService(std::make_unique<AnimationService>());
    runtime.addService(std::make_unique<CameraRigService>());
    runtime.addService(std::make_unique<AudioService>());
    registerGameScenes();
    runtime.setScene(SceneManager::build(2));
    // The city loads over a few frames; the crowd is seeded once the player stands in it.
    std::string seeded = "not loaded";
    for (int i = 0; i < 600 && !seeded.empty(); ++i) {
      runtime.frame(kFrame);
      seeded = DebugCommands::run("seedPedestrians", {{"count", 30}});
    }
    if (!seeded.empty()) std::fprintf(stderr, "%s\n", seeded.c_str());
    for (int i = 0; i < 180; ++i) runtime.frame(kFrame);
  }
  // Sends every pedestrian back to the pool and stops the crowd coming back.
  void withoutPedestrians() {
    if (auto* seeder = runtime.scene()->findObjectOfType<PedestrianSeeder>()) seeder->refill = false;
    auto live = PedestrianCensus::live();
    for (const Ref<IA>& ia : live)
      if (ia) ia->object().setActive(false);
  }
};

// One frame of the city at 60 frames a second, with the thirty seeded walkers (logic,
// physics, animation, agents), or with none for the difference.
void BM_CityFrame(benchmark::State& state) {
  City city;
  if (state.range(0) == 0)
    city.withoutPedestrians();
  else if (auto* seeder = city.runtime.scene()->findObjectOfType<PedestrianSeeder>())
    seeder->refillEvery = 0.0f;  // keeps the crowd at thirty while the camera stands
  int pedestrians = 0;
  for (auto _ : state) {
    city.runtime.frame(kFrame);
    pedestrians = static_cast<int>(PedestrianCensus::live().size());
  }
  state.counters["pedestrians"] = pedestrians;
}
BENCHMARK(BM_CityFrame)->Arg(30)->Arg(0)->ArgName("crowd")->Unit(benchmark::kMillisecond)->Iterations(600)
    ->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
