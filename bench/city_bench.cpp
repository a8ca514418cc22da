#include <benchmark/benchmark.h>

#include <memory>

#include "content/city/CityGenerator.h"
#include "content/city/CitySceneBuilder.h"
#include "content/scenes/CityScene.h"
#include "core/Runtime.h"
#include "core/scene/Scene.h"
#include "platform/nav/NavigationService.h"
#include "platform/physics/PhysicsService.h"

namespace {

void BM_CityPlan(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(generateCity(citySeed).roadPoints.size());
}
BENCHMARK(BM_CityPlan)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The plan turned into objects, colliders, merged looks and navmesh input.
void BM_CitySceneObjects(benchmark::State& state) {
  for (auto _ : state) {
    Scene scene("City");
    CityPlan plan = generateCity(citySeed);
    CitySceneBuilder builder(scene, plan);
    builder.buildAll();
    benchmark::DoNotOptimize(scene.liveObjectCount());
  }
}
BENCHMARK(BM_CitySceneObjects)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// What loading the city costs: plan, objects and the navmesh built from them.
void BM_CitySceneWithNavmesh(benchmark::State& state) {
  NavBuildSettings settings;
  settings.threads = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Runtime runtime;
    runtime.addService(std::make_unique<NavigationService>(settings));
    auto scene = std::make_unique<Scene>("City", 2);
    CityPlan plan = generateCity(citySeed);
    CitySceneBuilder builder(*scene, plan);
    builder.buildAll();
    runtime.setScene(std::move(scene));  // the service builds the navmesh as the scene comes in
    if (!runtime.service<NavigationService>()->isReady()) state.SkipWithError("no navmesh");
  }
}
BENCHMARK(BM_CitySceneWithNavmesh)->Arg(0)->Arg(1)->ArgName("threads")->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Repetitions(5)->ReportAggregatesOnly(true);

// The whole load as the game runs it: plan, objects, the navmesh, and the physics world
// made from the colliders at the first step.
void BM_CitySceneLoad(benchmark::State& state) {
  for (auto _ : state) {
    Runtime runtime;
    runtime.addService(std::make_unique<PhysicsService>());
    runtime.addService(std::make_unique<NavigationService>());
    auto scene = std::make_unique<Scene>("City", 2);
    CityPlan plan = generateCity(citySeed);
    CitySceneBuilder builder(*scene, plan);
    builder.buildAll();
    runtime.setScene(std::move(scene));
    runtime.frame(0.02f);
    if (runtime.service<PhysicsService>()->counts().statics == 0) state.SkipWithError("no colliders");
  }
}
BENCHMARK(BM_CitySceneLoad)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
