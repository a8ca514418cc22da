// What a frame of the headless city costs against what is alive in it, each figure a
// median of single frames timed in one run, beside the live counts it was taken with:
// - the busy city (the start traffic and thirty seeded walkers, the camera with the
//   player, on streets whose spawners place nothing) against the same city quiet, a moment
//   before;
// - the walkers: the cost above the quiet city per live walker, with about 30 and 80;
// - the city as it opens for a player, its spawners filling the street, at densities 1 and 4;
// - 25,000 pooled, inactive objects with bodies, colliders, joints and wheels added;
// - a ten-minute camera tour: median and 99th percentile.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Services.h"
#include "content/scenes/GameScenes.h"
#include "content/traffic/CitySpawners.h"
#include "core/DebugCommands.h"
#include "core/Runtime.h"
#include "core/SceneManager.h"
#include "core/SettingsStore.h"
#include "core/physics/CollisionShape.h"
#include "core/physics/HingeJoint.h"
#include "core/physics/PhysicsWheel.h"
#include "core/physics/RigidBody.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/time/Random.h"
#include "core/time/Time.h"
#include "pedestrians/PedestrianCensus.h"
#include "pedestrians/PedestrianSeeder.h"
#include "traffic/CameraTour.h"
#include "vehicles/Vehicle.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Timing {
  double median = 0, p99 = 0;  // ms
};

Timing timingOf(std::vector<double> ms) {
  if (ms.empty()) return {};
  std::sort(ms.begin(), ms.end());
  const auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))]; };
  return {at(0.5), at(0.99)};
}

// The city as `boulevard --headless --scene 2` runs it, at a crowd density.
struct City {
  Runtime runtime;

  explicit City(float density = 1.0f, bool tour = false, bool quiet = false) {
    TimeControl::reset();
    setQuietStreets(quiet);
    Random::seed(1);
    SettingsStore::openGlobal(std::filesystem::temp_directory_path() / "boulevard-live-cost-bench");
    SceneManager::clear();
    registerGameScenes();
    setCrowdDensity(density);
    CameraTour::requested = tour;
    Options options;
    options.headless = true;
    installServices(runtime, options);
    runtime.setScene(SceneManager::build(2));
    frames(300);
  }
  ~City() {
    CameraTour::requested = false;
    setQuietStreets(false);
    setCrowdDensity(1.0f);
    SceneManager::clear();
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) runtime.frame(kFrame);
  }
  Timing time(int n) {
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      runtime.frame(kFrame);
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return timingOf(std::move(ms));
  }
  // Thirty (or `count`) full walkers kept at that number while the camera stands.
  void seed(int count) {
    std::string error = "not loaded";
    for (int i = 0; i < 600 && !error.empty(); ++i) {
      error = DebugCommands::run("seedPedestrians", {{"count", count}});
      if (!error.empty()) frames(1);
    }
    if (!error.empty()) std::fprintf(stderr, "seedPedestrians: %s\n", error.c_str());
  }
  static double walkers() { return static_cast<double>(PedestrianCensus::live().size()); }
};

constexpr int kTimed = 1200;  // twenty seconds of frames for each median

void BM_BusyCityAgainstQuiet(benchmark::State& state) {
  City city(1.0f, false, true);
  Timing quiet, busy;
  double quietWalkers = 0, busyWalkers = 0, busyCars = 0;
  for (auto _ : state) {
    quiet = city.time(kTimed);
    quietWalkers = City::walkers();
    DebugCommands::run("placeStartTraffic", nlohmann::json::object());
    city.seed(30);
    city.frames(300);
    busy = city.time(kTimed);
    busyWalkers = City::walkers();
    busyCars = Vehicle::trafficCount();
  }
  state.counters["quiet_ms"] = quiet.median;
  state.counters["busy_ms"] = busy.median;
  state.counters["busy_p99_ms"] = busy.p99;
  state.counters["ratio"] = busy.median / quiet.median;
  state.counters["quietWalkers"] = quietWalkers;
  state.counters["busyWalkers"] = busyWalkers;
  state.counters["busyCars"] = busyCars;
}
BENCHMARK(BM_BusyCityAgainstQuiet)->Iterations(1)->Unit(benchmark::kMillisecond);

// The cost above the quiet city per live walker, with `count` of them seeded; the pool
// is made big enough for eighty.
void walkerCost(benchmark::State& state, int count) {
  City city(2.5f, false, true);
  Timing quiet, crowd;
  double quietWalkers = 0, crowdWalkers = 0;
  for (auto _ : state) {
    quiet = city.time(kTimed);
    quietWalkers = City::walkers();
    city.seed(count);
    city.frames(600);
    crowd = city.time(kTimed);
    crowdWalkers = City::walkers();
  }
  const double extra = std::max(1.0, crowdWalkers - quietWalkers);
  state.counters["quiet_ms"] = quiet.median;
  state.counters["crowd_ms"] = crowd.median;
  state.counters["walkers"] = crowdWalkers;
  state.counters["us_per_walker"] = 1000.0 * (crowd.median - quiet.median) / extra;
}

void BM_WalkerCost30(benchmark::State& state) { walkerCost(state, 30); }
BENCHMARK(BM_WalkerCost30)->Iterations(1)->Unit(benchmark::kMillisecond);
void BM_WalkerCost80(benchmark::State& state) { walkerCost(state, 80); }
BENCHMARK(BM_WalkerCost80)->Iterations(1)->Unit(benchmark::kMillisecond);

// The city a player opens, standing at the start while its spawners fill the street.
void BM_OpenCity(benchmark::State& state) {
  City city(static_cast<float>(state.range(0)));
  city.frames(60 * 60);
  Timing open;
  for (auto _ : state) open = city.time(kTimed);
  state.counters["median_ms"] = open.median;
  state.counters["p99_ms"] = open.p99;
  state.counters["carsFull"] = Vehicle::trafficCount();
  state.counters["walkers"] = City::walkers();
}
BENCHMARK(BM_OpenCity)->Arg(1)->Arg(4)->ArgName("density")->Iterations(1)->Unit(benchmark::kMillisecond);

// 25,000 put-away copies far under the city: a body with a collider, half of them with a
// wheel, a hinged flap or both, as pooled cars and people are.
void addPooledObjects(Scene& scene, int count) {
  Scene::BuildScope scope(scene);
  SceneObject& pool = scene.create("Bench pool");
  pool.setPosition({3000, -400, 0});
  for (int i = 0; i < count; ++i) {
    SceneObject& o = scene.create("Pooled copy", &pool);
    o.setPosition({3000.0f + 3.0f * static_cast<float>(i % 150), -400.0f, 3.0f * static_cast<float>(i / 150)});
    o.add<CollisionShape>().setBox({1, 1, 1});
    o.add<RigidBody>();
    if (i % 2 == 0) o.add<PhysicsWheel>();
    if (i % 4 == 1) o.add<HingeJoint>();
    o.setActive(false);
  }
}

void BM_PooledInactiveObjects(benchmark::State& state) {
  City city;
  Timing plain, pooled;
  for (auto _ : state) {
    plain = city.time(kTimed);
    addPooledObjects(*city.runtime.scene(), 25000);
    city.frames(120);
    pooled = city.time(kTimed);
  }
  state.counters["plain_ms"] = plain.median;
  state.counters["pooled_ms"] = pooled.median;
  state.counters["added_percent"] = 100.0 * (pooled.median - plain.median) / plain.median;
  state.counters["liveObjects"] = static_cast<double>(city.runtime.scene()->liveObjectCount());
}
BENCHMARK(BM_PooledInactiveObjects)->Iterations(1)->Unit(benchmark::kMillisecond);

// Ten minutes of the camera touring the streets (spawning, hand-overs and retiring all
// run), after one minute for the crowd to fill in.
void BM_TenMinuteTour(benchmark::State& state) {
  City city(static_cast<float>(state.range(0)), true);
  city.frames(60 * 60);
  Timing tour;
  for (auto _ : state) tour = city.time(10 * 60 * 60);
  state.counters["median_ms"] = tour.median;
  state.counters["p99_ms"] = tour.p99;
  state.counters["p99_over_median"] = tour.p99 / tour.median;
  state.counters["carsFull"] = Vehicle::trafficCount();
  state.counters["walkers"] = City::walkers();
}
BENCHMARK(BM_TenMinuteTour)->Arg(1)->ArgName("density")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
