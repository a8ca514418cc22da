#include <benchmark/benchmark.h>

#include <memory>

#include "content/ui/SampleHud.h"
#include "content/ui/UiTranslations.h"
#include "core/Runtime.h"
#include "core/input/Input.h"
#include "core/input/InputSystem.h"
#include "core/scene/Scene.h"
#include "core/ui/LocalizationService.h"
#include "core/ui/UiDrawList.h"
#include "platform/ui/CanvasService.h"

namespace {

// The whole overlay of one frame: the sample HUD's quads and glyphs, atlas warm.
void BM_PaintSampleHud(benchmark::State& state) {
  registerUiTranslations();
  LocalizationService::initialize();
  for (int i = 0; i < LocalizationService::framesToInitialize; ++i) LocalizationService::advance();
  Scene scene("bench");
  buildSampleHud(scene);  // labels take their texts as the build ends
  CanvasService canvas;
  UiDrawList list;
  canvas.paint(scene, list);
  for (auto _ : state) {
    canvas.paint(scene, list);
    benchmark::DoNotOptimize(list.quads.data());
  }
  state.counters["quads"] = static_cast<double>(list.quads.size());
}
BENCHMARK(BM_PaintSampleHud);

// One input phase with two fingers dragging (stick and camera) over the sample HUD.
void BM_InputPhaseTwoFingers(benchmark::State& state) {
  Runtime runtime;
  runtime.setScene(std::make_unique<Scene>("bench"));
  buildSampleHud(*runtime.scene());
  InputSystem input;
  Input::reset();
  Input::injectPointerDown(0, {320, 320});
  Input::injectPointerDown(1, {1500, 600});
  input.processInput(*runtime.scene());
  float t = 0;
  for (auto _ : state) {
    t += 1.0f;
    Input::injectPointerMove(0, {320 + t * 0.001f, 320});
    Input::injectPointerMove(1, {1500, 600 + t * 0.001f});
    input.processInput(*runtime.scene());
  }
  Input::reset();
}
BENCHMARK(BM_InputPhaseTwoFingers);

// A press: hit testing through the whole HUD, back to front.
void BM_PressAndRelease(benchmark::State& state) {
  Runtime runtime;
  runtime.setScene(std::make_unique<Scene>("bench"));
  buildSampleHud(*runtime.scene());
  InputSystem input;
  Input::reset();
  for (auto _ : state) {
    Input::injectPointerDown(0, {1700, 220});
    Input::injectPointerUp(0, {1700, 220});
    input.processInput(*runtime.scene());
  }
  Input::reset();
}
BENCHMARK(BM_PressAndRelease);

}  // namespace
