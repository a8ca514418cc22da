// One frame of 2,000 objects with two trivial components each, beside a hand-written
// loop of virtual calls over the same components; and the same frame with 20,000 more
// components that override no hook, which the phases must not visit. BM_DispatchRatio
// times both in one run, in turns on one pinned core, and prints the ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>
#ifdef __linux__
#include <sched.h>
#endif

#include "core/Runtime.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"
#include "heap_count.h"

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

struct Inert : Component {
  float designerValue = 1.0f;
};

constexpr int kObjects = 2000;
constexpr int kInert = 20000;

// The inert components sit between the live ones, ten per object, as waypoints and
// meshes sit among the city's behaviours.
std::unique_ptr<Scene> makeScene(int inertPerObject = 0) {
  auto scene = std::make_unique<Scene>("bench");
  for (int i = 0; i < kObjects; ++i) {
    SceneObject& o = scene->create("o");
    o.add<Counter>();
    for (int k = 0; k < inertPerObject; ++k) o.add<Inert>();
    o.add<Adder>();
  }
  return scene;
}

// A frame of 0.02 s runs exactly one physics step, so both loops call the same three hooks.
void runtimeFrames(benchmark::State& state, int inertPerObject) {
  TimeControl::reset();
  Runtime runtime;
  runtime.setScene(makeScene(inertPerObject));
  runtime.frame(0.02f);
  long steps0 = runtime.physicsSteps(), frames0 = runtime.frames();
  for (auto _ : state) runtime.frame(0.02f);
  heapcount::allocations = 0;
  heapcount::counting = true;
  for (int i = 0; i < 100; ++i) runtime.frame(0.02f);
  heapcount::counting = false;
  state.counters["allocsPerFrame"] = static_cast<double>(heapcount::allocations) / 100.0;
  state.counters["components"] = static_cast<double>(runtime.scene()->components().size());
  state.counters["stepsPerFrame"] =
      static_cast<double>(runtime.physicsSteps() - steps0) / static_cast<double>(runtime.frames() - frames0);
}

void BM_RuntimeFrame(benchmark::State& state) { runtimeFrames(state, 0); }
BENCHMARK(BM_RuntimeFrame)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RuntimeFrameWithInert(benchmark::State& state) { runtimeFrames(state, kInert / kObjects); }
BENCHMARK(BM_RuntimeFrameWithInert)->Repetitions(5)->ReportAggregatesOnly(true);

// The 4,000 live components of the scenes above, called by hand with no checks at all.
void BM_PlainVirtualLoop(benchmark::State& state) {
  auto scene = makeScene(kInert / kObjects);
  std::vector<Component*> comps;
  for (Component* c : scene->components())
    if (!dynamic_cast<Inert*>(c)) comps.push_back(c);
  for (auto _ : state) {
    for (Component* c : comps) c->onPhysicsStep();
    for (Component* c : comps) c->onFrame();
    for (Component* c : comps) c->onLateFrame();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainVirtualLoop)->Repetitions(5)->ReportAggregatesOnly(true);

// Keeps the timed loops on the core they start on: a move to another core (and its cold
// caches) in the middle of one side's turn is what made the ratio wander.
void pinToThisCore() {
#ifdef __linux__
  const int cpu = sched_getcpu();
  if (cpu < 0) return;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  sched_setaffinity(0, sizeof one, &one);
#endif
}

template <class F>
double medianMicros(F&& run, int batches, int perBatch) {
  std::vector<double> us(static_cast<std::size_t>(batches));
  for (double& u : us) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < perBatch; ++i) run();
    u = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / perBatch;
  }
  std::nth_element(us.begin(), us.begin() + batches / 2, us.end());
  return us[static_cast<std::size_t>(batches / 2)];
}

// The frame of the scene with the inert components against the plain loop over the same
// live components of the same scene, in alternating turns; each side's figure is the
// least of its turns' medians, so a turn that another program disturbed does not count.
void BM_DispatchRatio(benchmark::State& state) {
  pinToThisCore();
  TimeControl::reset();
  Runtime runtime;
  runtime.setScene(makeScene(kInert / kObjects));
  std::vector<Component*> live;
  for (Component* c : runtime.scene()->components())
    if (!dynamic_cast<Inert*>(c)) live.push_back(c);
  auto frame = [&] { runtime.frame(0.02f); };
  auto plain = [&] {
    for (Component* c : live) c->onPhysicsStep();
    for (Component* c : live) c->onFrame();
    for (Component* c : live) c->onLateFrame();
    benchmark::ClobberMemory();
  };
  for (int i = 0; i < 200; ++i) frame(), plain();
  constexpr int Turns = 40, Batches = 15, PerBatch = 20;
  double bestFrame = 1e30, bestPlain = 1e30;
  for (auto _ : state)
    for (int t = 0; t < Turns; ++t) {
      bestFrame = std::min(bestFrame, medianMicros(frame, Batches, PerBatch));
      bestPlain = std::min(bestPlain, medianMicros(plain, Batches, PerBatch));
    }
  state.counters["frame_us"] = bestFrame;
  state.counters["plain_us"] = bestPlain;
  state.counters["ratio"] = bestFrame / bestPlain;
}
BENCHMARK(BM_DispatchRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
