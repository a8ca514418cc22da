/*
 * Times the building of a navmesh for a made-up city and one crowd step with 100 walkers in it.
 * Both benchmarks add the NavigationService to a Runtime before handing over the same generated
 * scene, then call the service directly. The city and the walkers' street corners rest on the same
 * 72 m spacing, so a change to the layout has to be made in both places.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "core/Runtime.h"
#include "core/nav/NavAgent.h"
#include "core/nav/NavMeshSurface.h"
#include "core/scene/Scene.h"
#include "core/time/Random.h"
#include "platform/nav/NavigationService.h"

namespace {

// A synthetic 500 m city: one ground slab, then blocks of 60 m with 12 m streets, each
// block a 15 cm sidewalk slab carrying four by four buildings of random height.
std::unique_ptr<Scene> syntheticCity() {
  auto scene = std::make_unique<Scene>("city");
  auto& ground = scene->create("ground").add<NavMeshSurface>();
  // Centre and half extents: the top of the slab lies at y = 0.
  ground.addBox({0, -0.5f, 0}, {250, 0.5f, 250});
  auto& sidewalks = scene->create("sidewalks").add<NavMeshSurface>();
  auto& buildings = scene->create("buildings").add<NavMeshSurface>();
  buildings.area = NavArea::Obstacle;
  // A fixed seed gives the same building heights on each call, so runs stay comparable.
  Random::seed(7);
  const float pitch = 72.0f, block = 60.0f;
  // Centres run from -214 in steps of 72 to 218, whose edge at 248 still fits: seven blocks each
  // way, 49 in all with 784 buildings.
  for (float bx = -250 + 6 + block / 2; bx + block / 2 <= 250; bx += pitch)
    for (float bz = -250 + 6 + block / 2; bz + block / 2 <= 250; bz += pitch) {
      sidewalks.addBox({bx, 0.075f, bz}, {block / 2, 0.075f, block / 2});
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
          const float h = Random::range(8.0f, 40.0f);
          // Offsets of -20.25, -6.75, 6.75 and 20.25 with 11 m wide buildings leave 2.5 m between
          // them and 4.25 m to the block's edge.
          buildings.addBox({bx - 20.25f + i * 13.5f, 0.15f + h / 2, bz - 20.25f + j * 13.5f}, {5.5f, h / 2, 5.5f});
        }
    }
  return scene;
}

void BM_NavMeshBuildCity500(benchmark::State& state) {
  NavBuildSettings settings;
  settings.threads = static_cast<int>(state.range(0));
  Runtime runtime;
  runtime.addService(std::make_unique<NavigationService>(settings));
  runtime.setScene(syntheticCity());
  auto* nav = runtime.service<NavigationService>();
  for (auto _ : state) nav->rebuild();
  if (!nav->isReady()) state.SkipWithError("no navmesh");
}
BENCHMARK(BM_NavMeshBuildCity500)->Arg(0)->Arg(1)->ArgName("threads")->Unit(benchmark::kMillisecond)
    ->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// Street corners of the synthetic city, where walkers start and head to.
Vec3 randomStreetPoint() {
  // Index 1 gives -175, inside the street from -184 to -172; the 2 m scatter added to the walkers'
  // starts still keeps them off the sidewalk.
  const int i = Random::range(0, 6), j = Random::range(0, 6);
  return {-250 + 3 + i * 72.0f, 0, -250 + 3 + j * 72.0f};
}

void BM_CrowdStep100Agents(benchmark::State& state) {
  Runtime runtime;
  runtime.addService(std::make_unique<NavigationService>());
  runtime.setScene(syntheticCity());
  Scene& scene = *runtime.scene();
  auto* nav = runtime.service<NavigationService>();
  std::vector<NavAgent*> agents;
  for (int i = 0; i < 100; ++i) {
    SceneObject& o = scene.create("walker");
    const Vec3 corner = randomStreetPoint();
    o.setPosition(corner + Vec3{Random::range(-2.0f, 2.0f), 0, Random::range(-2.0f, 2.0f)});
    auto& a = o.add<NavAgent>();
    a.speed = 1.5f;
    agents.push_back(&a);
  }
  auto sendOff = [&](NavAgent& a) { a.setDestination(randomStreetPoint() + Vec3{0, 0, 1}); };
  for (NavAgent* a : agents) sendOff(*a);
  const float dt = 1.0f / 60.0f;
  // One second of steps before timing, so the first path requests and the walkers' setting off
  // weigh less on the result.
  for (int i = 0; i < 60; ++i) nav->afterFrame(scene, dt);
  long frame = 0;
  double speedSum = 0;
  for (auto _ : state) {
    nav->afterFrame(scene, dt);
    // Once a second, walkers within 2 m of their goal get a new one, so the crowd keeps moving. A
    // pending path is passed over, as its distance says nothing about arrival yet.
    if (++frame % 60 == 0)
      for (NavAgent* a : agents)
        if (!a->pathPending() && a->remainingDistance() < 2.0f) sendOff(*a);
    // One agent is sampled per frame, in turn, which keeps this bookkeeping small inside the timed
    // loop.
    speedSum += agents[frame % agents.size()]->velocity().magnitude();
  }
  state.counters["walking"] = nav->agentsWalking();
  state.counters["mean_speed"] = speedSum / static_cast<double>(frame);
}
BENCHMARK(BM_CrowdStep100Agents)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
