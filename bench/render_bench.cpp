/*
 * Times RenderService drawing a fixed scene of 5,000 boxes, once with one material shared by all
 * of them and once with a material for each box. Both benchmarks go through framesOfBoxes, which
 * sets the global screen and render settings, builds the scene, draws one untimed frame and then
 * times present and finish together. Everything but the materials is the same in both, so the gap
 * between the two results is the cost of separate materials.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "core/Screen.h"
#include "core/render/Camera.h"
#include "core/render/LightSource.h"
#include "core/render/MeshVisual.h"
#include "core/render/QualitySettings.h"
#include "core/render/RenderSettings.h"
#include "core/scene/Scene.h"
#include "platform/render/GameWindow.h"
#include "bench_window.h"
#include "platform/render/RenderService.h"

namespace {

// 5,000 boxes in view at 1280 x 720 under a sun, eight street lamps and fog: the frame
// time of the renderer alone (no game logic), GPU work included.
void framesOfBoxes(benchmark::State& state, bool ownMaterials) {
  auto window = openBenchWindow(state);
  if (!window) return;
  Screen::width = 1280;
  Screen::height = 720;
  QualitySettings::setQualityLevel(2);  // full resolution
  RenderSettings::reset();
  RenderSettings::fog = true;
  RenderSettings::fogDensity = 0.01f;

  auto scene = std::make_unique<Scene>("bench");
  auto renderer = std::make_unique<RenderService>();
  renderer->attach(*scene);
  SceneObject& cam = scene->create("Main Camera");
  cam.setTag("MainCamera");
  cam.add<Camera>();
  cam.setPosition({0, 45, -45});
  cam.lookAt({0, 0, 30});
  SceneObject& sun = scene->create("Sun");
  sun.setEulerAngles({50, 330, 0});
  sun.add<LightSource>(LightType::Directional);
  for (int i = 0; i < 8; ++i) {
    SceneObject& lamp = scene->create("Lamp");
    lamp.setPosition({-30.0f + 8.5f * static_cast<float>(i), 3, 20});
    lamp.add<LightSource>(LightType::Point, Rgba{1, 0.8f, 0.5f, 1}, 1.5f).range = 12;
  }
  auto box = Mesh::box();
  auto shared = MaterialRef::create({0.7f, 0.6f, 0.5f, 1});
  int count = 0;
  for (int z = 0; z < 50; ++z)
    for (int x = 0; x < 100; ++x, ++count) {
      SceneObject& o = scene->create("Box");
      // The 100 columns are centred on x = 0, from -44.55 to 44.55, and the 50 rows run from z = 0
      // to 58.8, away from the camera.
      o.setPosition({(static_cast<float>(x) - 49.5f) * 0.9f, 0.4f, static_cast<float>(z) * 1.2f});
      o.setLocalScale({0.6f, 0.8f, 0.6f});
      // With own materials red rises from 0.3 at x = 0 to 0.696 at x = 99. The colours repeat in
      // every row, but each box still gets a separate material.
      o.add<MeshVisual>(box, ownMaterials ? MaterialRef::create({0.3f + 0.004f * static_cast<float>(x), 0.5f, 0.6f, 1}) : shared);
    }

  renderer->present(*scene);  // first frame makes the GL objects
  renderer->finish();
  for (auto _ : state) {
    renderer->present(*scene);
    renderer->finish();
  }
  state.counters["boxes"] = count;
  state.counters["drawCalls"] = renderer->drawCalls();
  // The renderer lets go of the scene while both still exist, and is destroyed before the scene
  // and the window.
  renderer->detach(*scene);
  renderer.reset();
  scene.reset();
  window.reset();
}

void BM_Render5000BoxesSharedMaterial(benchmark::State& state) { framesOfBoxes(state, false); }
void BM_Render5000BoxesOwnMaterials(benchmark::State& state) { framesOfBoxes(state, true); }

}  // namespace

BENCHMARK(BM_Render5000BoxesSharedMaterial)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Render5000BoxesOwnMaterials)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
