// One frame of 2,000 objects with two trivial components each, beside a hand-written
// loop of virtual calls over the same components.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/Runtime.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"

namespace {

struct Counter : Component {
  int n = 0;
  void onFrame() override { ++n; }
  void onPhysicsStep() override { ++n; }
  void onLateFrame() override { ++n; }
};

struct Adder : Component {
  float sum = 0;
  void onFrame() override { sum += 1.0f; }
  void onPhysicsStep() override { sum += 0.5f; }
  void onLateFrame() override { sum -= 0.25f; }
};

constexpr int kObjects = 2000;

std::unique_ptr<Scene> makeScene() {
  auto scene = std::make_unique<Scene>("bench");
  for (int i = 0; i < kObjects; ++i) {
    SceneObject& o = scene->create("o");
    o.add<Counter>();
    o.add<Adder>();
  }
  return scene;
}

// A frame of 0.02 s runs exactly one physics step, so both loops call the same three hooks.
void BM_RuntimeFrame(benchmark::State& state) {
  TimeControl::reset();
  Runtime runtime;
  runtime.setScene(makeScene());
  runtime.frame(0.02f);
  long steps0 = runtime.physicsSteps(), frames0 = runtime.frames();
  for (auto _ : state) runtime.frame(0.02f);
  state.counters["components"] = kObjects * 2;
  state.counters["stepsPerFrame"] =
      static_cast<double>(runtime.physicsSteps() - steps0) / static_cast<double>(runtime.frames() - frames0);
}
BENCHMARK(BM_RuntimeFrame);

// The very components of the scene above, called by hand with no checks at all.
void BM_PlainVirtualLoop(benchmark::State& state) {
  auto scene = makeScene();
  const std::vector<Component*>& comps = scene->components();
  for (auto _ : state) {
    for (Component* c : comps) c->onPhysicsStep();
    for (Component* c : comps) c->onFrame();
    for (Component* c : comps) c->onLateFrame();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainVirtualLoop);

}  // namespace
