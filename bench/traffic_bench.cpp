#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "app/Options.h"
#include "app/Services.h"
#include "content/scenes/GameScenes.h"
#include "content/vehicles/CarTemplates.h"
#include "core/DebugCommands.h"
#include "core/Resources.h"
#include "core/Runtime.h"
#include "core/SceneManager.h"
#include "core/SettingsStore.h"
#include "core/math/Quat.h"
#include "core/physics/CollisionShape.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"
#include "platform/physics/PhysicsService.h"
#include "traffic/Waypoint.h"
#include "vehicles/Vehicle.h"

namespace {

// One AI car on a long straight lane: its AI step, sensors, driving model and wheels,
// one physics step per iteration.
void BM_AiCarPhysicsStep(benchmark::State& state) {
  TimeControl::reset();
  Runtime runtime;
  runtime.setScene(std::make_unique<Scene>("lane"));
  runtime.addService(std::make_unique<PhysicsService>());
  Scene& scene = *runtime.scene();
  registerCarTemplates();
  SceneObject& floor = scene.create("floor");
  floor.setPosition({0, -0.5f, 0});
  floor.add<CollisionShape>().setBox({40, 1, 100000});
  std::vector<Waypoint*> lane;
  for (int i = 0; i < 400; ++i) {  // 5 km: more than the benchmark drives
    SceneObject& o = scene.create("Waypoint");
    o.setPosition({0, 0, 13.0f * (i + 1)});
    lane.push_back(&o.add<Waypoint>());
    if (i > 0) lane[static_cast<std::size_t>(i - 1)]->_forward = &o;
  }
  Ref<SceneObject> root = Resources::instantiate(CarSedanPath, scene, {0, 0.5f, 0}, Quat::identity());
  Vehicle& car = *root->get<Vehicle>();
  car.IA = true;
  car.target = &lane[0]->object();
  for (int i = 0; i < 100; ++i) runtime.frame(Time::fixedDeltaTime);  // rolling
  for (auto _ : state) runtime.frame(Time::fixedDeltaTime);
  state.counters["m/s"] = car.velocity;
}
BENCHMARK(BM_AiCarPhysicsStep)->Unit(benchmark::kMicrosecond)->Iterations(2000)->Repetitions(5)->ReportAggregatesOnly(true);

// The game's city as the headless program runs it, a 60 Hz frame, with the start traffic
// (argument 1) or with the AI cars put away (0).
void BM_CityFrameWithStartTraffic(benchmark::State& state) {
  TimeControl::reset();
  SettingsStore::openGlobal(std::filesystem::temp_directory_path() / "boulevard-traffic-bench");
  SceneManager::clear();
  registerGameScenes();
  Options options;
  options.headless = true;
  Runtime runtime;
  installServices(runtime, options);
  runtime.setScene(SceneManager::build(2));
  for (int i = 0; i < 60; ++i) runtime.frame(1.0f / 60.0f);
  if (state.range(0) == 0) DebugCommands::run("clearAiCars", nlohmann::json::object());
  for (int i = 0; i < 240; ++i) runtime.frame(1.0f / 60.0f);
  for (auto _ : state) runtime.frame(1.0f / 60.0f);
  SceneManager::clear();
}
BENCHMARK(BM_CityFrameWithStartTraffic)->Arg(1)->Arg(0)->ArgName("traffic")->Unit(benchmark::kMicrosecond)
    ->Iterations(3000)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
