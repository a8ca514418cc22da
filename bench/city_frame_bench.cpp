// The headless city frame as `boulevard --headless --scene 2 --autopilot` runs it: logic,
// physics, navigation, animation and camera rigs, no drawing. Once plain, once with
// 10,000 extra static colliders each carrying a component without hooks, which must
// cost next to nothing. A counting allocator tells the heap allocations of a steady
// frame (BOULEVARD_ALLOC_TRACE=1 prints the call stack of each one).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "app/Options.h"
#include "app/Services.h"
#include "app/script/ScriptedRun.h"
#include "content/scenes/GameScenes.h"
#include "core/Application.h"
#include "core/Runtime.h"
#include "core/SceneManager.h"
#include "core/SettingsStore.h"
#include "core/physics/CollisionShape.h"
#include "core/scene/Scene.h"
#include "core/time/Random.h"
#include "heap_count.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmFrames = 600;  // ten seconds: the city has settled and the bot walks

struct Inert : Component {
  float designerValue = 1.0f;  // something a level designer set; no hook reads it
};

// The city as the program runs it headless with the autopilot, optionally with extras.
struct HeadlessCity {
  Runtime runtime;
  std::unique_ptr<ScriptedRun> run;

  explicit HeadlessCity(int extraObjects, bool withColliders = true) {
    static bool once = [] {
      auto dir = std::filesystem::temp_directory_path() / ("bench_city_frame_" + std::to_string(::getpid()));
      SettingsStore::openGlobal(dir);
      registerGameScenes();
      Application::setHeadless(true);
      return true;
    }();
    (void)once;
    Random::seed(1);
    Options options;
    options.headless = true;
    options.autopilot = true;
    installServices(runtime, options);
    std::unique_ptr<Scene> scene = SceneManager::build(2);
    addInertObjects(*scene, extraObjects, withColliders);
    runtime.setScene(std::move(scene));
    std::string error;
    run = ScriptedRun::prepare(options, error);
    if (run) run->start(runtime, error);
    const char* warm = std::getenv("BOULEVARD_WARM_FRAMES");
    for (int i = 0, n = warm ? std::atoi(warm) : kWarmFrames; i < n; ++i) frame();
  }

  // Static boxes in a far field below the city, each with a component that has no hooks
  // (or only the components, to tell the runtime's share from the physics world's).
  static void addInertObjects(Scene& scene, int count, bool withColliders) {
    Scene::BuildScope scope(scene);
    for (int i = 0; i < count; ++i) {
      SceneObject& o = scene.create("Inert block");
      o.setPosition({2000.0f + 3.0f * static_cast<float>(i % 100), -300.0f, 3.0f * static_cast<float>(i / 100)});
      if (withColliders) o.add<CollisionShape>().setBox({1, 1, 1}, {0, 0, 0});
      o.add<Inert>();
    }
  }

  void frame() {
    if (run) run->beforeFrame(runtime);
    runtime.frame(kFrame);
  }
  // The same, counting only the game's own frame: the autopilot's reading of the report
  // fields before it is the test bot's, not the game's.
  void countedFrame() {
    if (run) run->beforeFrame(runtime);
    heapcount::counting = true;
    runtime.frame(kFrame);
    heapcount::counting = false;
  }
};

void cityFrames(benchmark::State& state, int extra, bool withColliders = true) {
  HeadlessCity city(extra, withColliders);
  for (auto _ : state) city.frame();
  state.counters["liveObjects"] = static_cast<double>(city.runtime.scene()->liveObjectCount());
}

void BM_HeadlessCityFrame(benchmark::State& state) { cityFrames(state, 0); }
BENCHMARK(BM_HeadlessCityFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_HeadlessCityFrameWithInertObjects(benchmark::State& state) { cityFrames(state, 10000); }
BENCHMARK(BM_HeadlessCityFrameWithInertObjects)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_HeadlessCityFrameWithHooklessComponents(benchmark::State& state) { cityFrames(state, 10000, false); }
BENCHMARK(BM_HeadlessCityFrameWithHooklessComponents)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Heap allocations of the game's frame over five seconds of steady play (after the
// warm-up), the autopilot's own work before each frame left out.
void BM_HeadlessCityAllocations(benchmark::State& state) {
  HeadlessCity city(0);
  const bool trace = std::getenv("BOULEVARD_ALLOC_TRACE") != nullptr;
  const int frames = 300;
  double perFrame = 0;
  long fewest = -1;
  for (auto _ : state) {
    long total = 0;
    for (int i = 0; i < frames; ++i) {
      heapcount::allocations = 0;
      heapcount::tracing = trace;
      city.countedFrame();
      total += heapcount::allocations;
      if (fewest < 0 || heapcount::allocations < fewest) fewest = heapcount::allocations;
    }
    perFrame = static_cast<double>(total) / frames;
  }
  std::printf("headless city: %.2f heap allocations per steady frame (fewest in one frame: %ld)\n", perFrame, fewest);
  state.counters["allocsPerFrame"] = perFrame;
  state.counters["fewestInAFrame"] = static_cast<double>(fewest);
}
BENCHMARK(BM_HeadlessCityAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
