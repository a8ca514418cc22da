// One physics step of a busy street: 9 driven cars on raycast wheels, 40 capsule bodies,
// 300 still boxes and a floor, plus 300 ray casts of the kind sensors and spawners make.
// And the quiet city: every collider of the generated city, the player standing and ten
// parked cars at rest, where a step should cost what is live, not what is there.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "content/scenes/GameScenes.h"
#include "core/Runtime.h"
#include "core/SceneManager.h"
#include "core/physics/CollisionShape.h"
#include "core/physics/Physics.h"
#include "core/physics/PhysicsWheel.h"
#include "core/physics/RigidBody.h"
#include "core/scene/Scene.h"
#include "core/time/Random.h"
#include "core/time/Time.h"
#include "platform/physics/PhysicsService.h"
#include "vehicles/Vehicle.h"

namespace {
std::atomic<long> heapAllocations{0};
std::atomic<bool> countingAllocations{false};

void* allocate(std::size_t n) {
  if (countingAllocations.load(std::memory_order_relaxed)) heapAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

// Every heap allocation of the process passes here, so a benchmark can count its own.
void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Allocations made while it lives.
struct AllocationCount {
  long start = heapAllocations.load();
  AllocationCount() { countingAllocations = true; }
  ~AllocationCount() { countingAllocations = false; }
  long count() const { return heapAllocations.load() - start; }
};

struct Street {
  Runtime runtime;
  std::vector<Vec3> rayOrigins;

  Street() {
    TimeControl::reset();
    runtime.setScene(std::make_unique<Scene>("street"));
    runtime.addService(std::make_unique<PhysicsService>());
    Scene& s = *runtime.scene();
    SceneObject& floor = s.create("floor");
    floor.setPosition({0, -0.5f, 0});
    floor.add<CollisionShape>().setBox({400, 1, 400});
    for (int i = 0; i < 300; ++i) {  // blocks of a city grid, with streets between them
      SceneObject& b = s.create("building");
      b.setPosition({-150.0f + (i % 20) * 15.0f, 5, -110.0f + (i / 20) * 15.0f});
      b.add<CollisionShape>().setBox({8, 10, 8});
    }
    for (int i = 0; i < 9; ++i) addCar(s, {-142.5f + i * 30.0f, 0.7f, -117.5f}, i);
    for (int i = 0; i < 40; ++i) {
      SceneObject& p = s.create("walker");
      p.setPosition({-146.0f + (i % 20) * 15.0f, 1.0f, -113.0f + (i / 20) * 15.0f});
      p.add<CollisionShape>().setCapsule(0.3f, 1.8f);
      auto& rb = p.add<RigidBody>();
      rb.mass = 70;
      rb.velocity = {0, 0, 1.4f};
    }
    for (int i = 0; i < 300; ++i)
      rayOrigins.push_back({-150.0f + (i % 30) * 10.0f, 1.0f + (i % 3), -115.0f + (i / 30) * 20.0f});
    for (int i = 0; i < 50; ++i) runtime.frame(Time::fixedDeltaTime);  // settle
  }

  void addCar(Scene& s, const Vec3& at, int i) {
    SceneObject& root = s.create("car");
    root.setPosition(at);
    root.add<CollisionShape>().setBox({1.8f, 0.5f, 4.2f}, {0, 0.2f, 0});
    auto& rb = root.add<RigidBody>();
    rb.mass = 1200;
    const Vec3 spots[4] = {{-0.8f, 0, 1.35f}, {0.8f, 0, 1.35f}, {-0.8f, 0, -1.35f}, {0.8f, 0, -1.35f}};
    for (int w = 0; w < 4; ++w) {
      SceneObject& o = s.create("wheel", &root);
      o.setLocalPosition(spots[w]);
      auto& wheel = o.add<PhysicsWheel>();
      wheel.radius = 0.35f;
      if (w < 2) {
        wheel.motorTorque = 300;
        wheel.steerAngle = (i % 3 - 1) * 10.0f;
      }
    }
  }

  int castRays() {
    int hits = 0;
    RayHit hit;
    for (std::size_t i = 0; i < rayOrigins.size(); ++i) {
      const float a = static_cast<float>(i) * 0.7f;
      hits += Physics::raycast(rayOrigins[i], {std::sin(a), -0.05f, std::cos(a)}, hit, 20.0f);
    }
    return hits;
  }
};

void BM_PhysicsStepOfAStreet(benchmark::State& state) {
  Street street;
  int hits = 0;
  for (auto _ : state) {
    hits += street.castRays();
    street.runtime.frame(Time::fixedDeltaTime);
  }
  benchmark::DoNotOptimize(hits);
  auto counts = street.runtime.service<PhysicsService>()->counts();
  state.counters["bodies"] = counts.bodies;
  state.counters["statics"] = counts.statics;
}
BENCHMARK(BM_PhysicsStepOfAStreet)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The two halves on their own.
void BM_StreetStepOnly(benchmark::State& state) {
  Street street;
  for (auto _ : state) street.runtime.frame(Time::fixedDeltaTime);
}
BENCHMARK(BM_StreetStepOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_StreetRaysOnly(benchmark::State& state) {
  Street street;
  int hits = 0;
  for (auto _ : state) hits += street.castRays();
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_StreetRaysOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The game's city with its ten parked cars, left alone until every car is at rest; with
// as many extra still colliders as asked (posts spread over the city, touching nothing).
struct QuietCity {
  Runtime runtime;
  PhysicsService* physics = nullptr;
  std::vector<RigidBody*> cars;

  explicit QuietCity(int extraColliders) {
    TimeControl::reset();
    Random::seed(1);
    registerGameScenes();
    runtime.addService(std::make_unique<PhysicsService>());
    physics = runtime.service<PhysicsService>();
    runtime.setScene(SceneManager::build(2));
    for (int i = 0; i < extraColliders; ++i) {
      SceneObject& post = runtime.scene()->create("post");
      post.setPosition({-400.0f + (i % 100) * 8.0f, 60.0f, -400.0f + (i / 100) * 8.0f});
      post.add<CollisionShape>().setBox({0.2f, 2, 0.2f});
    }
    for (Vehicle* v : runtime.scene()->findObjectsOfType<Vehicle>())
      if (RigidBody* rb = v->object().get<RigidBody>()) cars.push_back(rb);
    for (int i = 0; i < 400; ++i) runtime.frame(Time::fixedDeltaTime);  // 8 s: the cars settle
  }

  int carsAsleep() const {
    int n = 0;
    for (RigidBody* rb : cars) n += rb->isSleeping();
    return n;
  }
};

// One city at a time (the physics facade serves the running one), kept between runs of
// the same kind and taken down at exit before the game's own registries go.
std::unique_ptr<QuietCity> city;

QuietCity& quietCity(int extraColliders) {
  static int made = -1;
  if (made != extraColliders) {
    city.reset();
    city = std::make_unique<QuietCity>(extraColliders);
    made = extraColliders;
    static const bool takenDownAtExit = (std::atexit([] { city.reset(); }), true);
    (void)takenDownAtExit;
  }
  return *city;
}

void reportCity(benchmark::State& state, const QuietCity& city, long allocations, long steps) {
  state.counters["cars"] = static_cast<double>(city.cars.size());
  state.counters["carsAsleep"] = city.carsAsleep();
  state.counters["statics"] = city.physics->counts().statics;
  state.counters["allocsPerStep"] = steps > 0 ? static_cast<double>(allocations) / static_cast<double>(steps) : 0.0;
}

// What the physics service itself does in one fixed step of the quiet city.
void BM_QuietCityPhysicsStep(benchmark::State& state) {
  QuietCity& city = quietCity(static_cast<int>(state.range(0)));
  Scene& scene = *city.runtime.scene();
  long steps = 0;
  AllocationCount allocations;
  for (auto _ : state) {
    city.physics->stepPhysics(scene, Time::fixedDeltaTime);
    ++steps;
  }
  const long made = allocations.count();
  reportCity(state, city, made, steps);
}
BENCHMARK(BM_QuietCityPhysicsStep)->Arg(0)->Arg(10000)->ArgName("extraColliders")->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)->ReportAggregatesOnly(true);

// A whole frame of one physics step: the components' hooks, the step and the frame's logic.
void BM_QuietCityFrame(benchmark::State& state) {
  QuietCity& city = quietCity(0);
  long steps = 0;
  AllocationCount allocations;
  for (auto _ : state) {
    city.runtime.frame(Time::fixedDeltaTime);
    ++steps;
  }
  const long made = allocations.count();
  reportCity(state, city, made, steps);
}
BENCHMARK(BM_QuietCityFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
