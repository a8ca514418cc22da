/*
 * Times the making of the game's sounds, one recipe at a time and all in a row, and the per-frame
 * work of an audio service over many looping channels. The channel benchmarks share one template:
 * it gives the service to a Runtime, fills a scene with playing channels, then calls afterFrame
 * and present on the service directly, so the rest of a runtime frame is not timed. The OpenAL run
 * needs a loopback device and is skipped without one.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "content/sounds/GameSounds.h"
#include "core/Runtime.h"
#include "core/audio/AudioChannel.h"
#include "core/audio/AudioService.h"
#include "core/scene/Scene.h"
#include "platform/audio/OpenAlAudioService.h"

namespace {

void BM_MakeSound(benchmark::State& state) {
  const GameSounds::Recipe& r = GameSounds::recipes()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(r.name);
  for (auto _ : state) benchmark::DoNotOptimize(GameSounds::make(r));
}
// DenseRange includes both ends, hence the size less one: ten recipes would run as 0 to 9.
BENCHMARK(BM_MakeSound)->DenseRange(0, static_cast<int>(GameSounds::recipes().size()) - 1)->Unit(benchmark::kMillisecond);

void BM_MakeEverySound(benchmark::State& state) {
  for (auto _ : state)
    for (const GameSounds::Recipe& r : GameSounds::recipes()) benchmark::DoNotOptimize(GameSounds::make(r));
}
BENCHMARK(BM_MakeEverySound)->Unit(benchmark::kMillisecond);

// A city's worth of channels: every car has six looping sounds, most at volume 0.
template <class Service>
void channelsFrame(benchmark::State& state, std::unique_ptr<Service> service) {
  Runtime runtime;
  // Taken before the move below empties the unique_ptr; from then on the runtime owns the service.
  Service* audio = service.get();
  runtime.addService(std::move(service));
  runtime.setScene(std::make_unique<Scene>("bench"));
  Scene& scene = *runtime.scene();
  scene.create("camera").setTag("MainCamera");
  SoundClipPtr clip = GameSounds::make(GameSounds::recipes()[0]);
  for (int i = 0; i < state.range(0); ++i) {
    SceneObject& o = scene.create("car");
    // Rows of 40, 5 m apart: i = 83 stands at x 15, z 10.
    o.setPosition(Vec3{static_cast<float>(i % 40) * 5.0f, 0, static_cast<float>(i / 40) * 5.0f});
    AudioChannel& c = o.add<AudioChannel>();
    c.clip = clip;
    c.loop = true;
    c.volume = i % 6 == 0 ? 0.5f : 0.0f;
    c.play();
  }
  for (auto _ : state) {
    audio->afterFrame(scene, 1.0f / 60.0f);
    audio->present(scene);
  }
}

void BM_SilentFrame(benchmark::State& state) { channelsFrame(state, std::make_unique<AudioService>()); }
BENCHMARK(BM_SilentFrame)->Arg(600)->Unit(benchmark::kMicrosecond);

void BM_OpenAlFrame(benchmark::State& state) {
  auto service = std::make_unique<OpenAlAudioService>(OpenAlAudioService::Output::Loopback);
  if (!service->hasDevice()) {
    state.SkipWithError("no loopback device");
    return;
  }
  channelsFrame(state, std::move(service));
}
BENCHMARK(BM_OpenAlFrame)->Arg(600)->Unit(benchmark::kMicrosecond);

}  // namespace
