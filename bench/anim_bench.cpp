// The animation phase of a busy street: N pedestrians with the pedestrian controller and
// a posed humanoid rig each, walking, fighting and sitting in cars; and the controllers
// alone, without rigs.
#include <benchmark/benchmark.h>

#include <memory>

#include "content/anim/HumanoidControllers.h"
#include "content/anim/HumanoidRig.h"
#include "content/anim/HumanoidRigBuilder.h"
#include "core/anim/AnimController.h"
#include "core/anim/AnimationService.h"
#include "core/scene/Scene.h"

namespace {

void street(benchmark::State& state, bool rigs) {
  Scene scene("bench");
  AnimationService service;
  service.attach(scene);
  auto asset = HumanoidControllers::pedestrian();
  HumanoidLook look;
  look.visuals = false;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    SceneObject& o = scene.create("npc");
    auto& a = o.add<AnimController>(asset);
    if (rigs) HumanoidRigBuilder::forPedestrian(HumanoidRigBuilder::build(o, look));
    a.setFloat("MyVelocity", static_cast<float>(i % 10) / 10.0f);
    a.setFloat("Atk", i % 7 == 0 ? 1.0f : 0.0f);
    a.setBool("Driving", i % 11 == 0);
  }
  for (int i = 0; i < 120; ++i) service.animate(scene, 1.0f / 60.0f);  // settle into their states
  for (auto _ : state) service.animate(scene, 1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * n);
  service.detach(scene);
}

void BM_ControllersAndRigs(benchmark::State& state) { street(state, true); }
void BM_ControllersOnly(benchmark::State& state) { street(state, false); }

}  // namespace

BENCHMARK(BM_ControllersAndRigs)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ControllersOnly)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
