#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "content/city/CityGenerator.h"
#include "content/city/CitySceneBuilder.h"
#include "content/scenes/CityScene.h"
#include "content/world/CityLights.h"
#include "core/Runtime.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "world/LODlight.h"
#include "world/LOD_block.h"
#include "world/TIME.h"

namespace {

// The whole city with its lights and a main camera at the start point, started.
struct LitCity {
  Runtime runtime;
  SceneObject* camera = nullptr;
  std::vector<LOD_block*> blocks;
  std::vector<LODlight*> lamps;

  LitCity() {
    runtime.setScene(std::make_unique<Scene>("City", 2));
    Scene& scene = *runtime.scene();
    const CityPlan& plan = cityPlan();
    {
      Scene::BuildScope scope(scene);
      CitySceneBuilder builder(scene, plan);
      builder.buildAll();
      buildCityLights(scene, builder.objects(), plan);
      camera = &scene.create("Camera");
      camera->setTag("MainCamera");
      camera->setPosition(plan.PosZero + Vec3{0, 2, -4});
    }
    runtime.frame(1.0f / 60.0f);
    blocks = scene.findObjectsOfType<LOD_block>();
    lamps = scene.findObjectsOfType<LODlight>();
  }
  // What the lights and blocks do in one frame.
  void frame() {
    for (LOD_block* b : blocks) b->onFrame();
    for (LODlight* l : lamps) l->onFrame();
  }
};

// A frame of every block and lamp while nothing changes side: day or night.
void BM_CityLightsAndBlocksSteady(benchmark::State& state) {
  LitCity city;
  TIME::Day = state.range(0) != 0;
  city.frame();
  for (auto _ : state) city.frame();
  state.counters["blocks"] = static_cast<double>(city.blocks.size());
  state.counters["lamps"] = static_cast<double>(city.lamps.size());
  TIME::Day = false;
}
BENCHMARK(BM_CityLightsAndBlocksSteady)->Arg(1)->Arg(0)->ArgName("day")->Unit(benchmark::kMicrosecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The camera drives across the city, so blocks swap models as it goes.
void BM_CityLightsAndBlocksDriving(benchmark::State& state) {
  LitCity city;
  TIME::Day = true;
  const GroundRect& b = cityPlan().bounds;
  float x = b.minX;
  for (auto _ : state) {
    x = x > b.maxX ? b.minX : x + 0.5f;  // 30 m/s at 60 frames a second
    city.camera->setPosition({x, 2, b.centerZ()});
    city.frame();
  }
  TIME::Day = false;
}
BENCHMARK(BM_CityLightsAndBlocksDriving)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
