// Reading a script: the time per action stays the same from a thousand actions to a
// hundred thousand (the reader once rescanned the file for every action's line).
#include <benchmark/benchmark.h>

#include <string>

#include "app/script/InputRecorder.h"
#include "app/script/ScriptParser.h"
#include "app/script/WorldHash.h"
#include "core/input/InputEvent.h"
#include "core/physics/RigidBody.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"

namespace {

std::string scriptOf(int actions) {
  std::string text = "{\"actions\":[\n";
  for (int i = 0; i < actions; ++i)
    text += std::string(i ? ",\n" : "") + "  {\"after\":0.01,\"do\":\"wait\",\"until\":\"time >= 1 && !clock.rain\"}";
  return text + "\n]}\n";
}

void BM_ReadScript(benchmark::State& state) {
  const std::string text = scriptOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Script script;
    std::string error;
    if (!ScriptParser::parseText(text, "bench.json", script, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(script);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));  // items/s: actions read per second
}
BENCHMARK(BM_ReadScript)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The world hash over a city-sized scene: N objects in groups of four (a root and three
// children), one in eight with a body. Items/s: objects hashed per second.
void BM_WorldHash(benchmark::State& state) {
  Scene scene("bench");
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; i += 4) {
    SceneObject& root = scene.create("group");
    root.setPosition({static_cast<float>(i), 0, static_cast<float>(i % 97)});
    if (i % 8 == 0) root.add<RigidBody>().velocity = {1, 0, 0.5f};
    for (int c = 1; c < 4; ++c) scene.create("part", &root).setLocalPosition({0, static_cast<float>(c), 0});
  }
  for (auto _ : state) benchmark::DoNotOptimize(WorldHash::of(&scene));
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_WorldHash)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// What the recording costs a frame: nothing to write, and a frame with a finger moving
// and a stick turning.
void BM_RecordFrame(benchmark::State& state) {
  InputRecorder recorder("/tmp/boulevard_bench_recording.json", "bench", "");
  std::vector<InputEvent> events;
  if (state.range(0) > 0) {
    events.push_back({InputEvent::Kind::PointerDown, "", 0, {100, 100}, 0, 0});
    events.push_back({InputEvent::Kind::PointerMove, "", 0, {110, 105}, 0, 0});
    events.push_back({InputEvent::Kind::GamepadAxis, "", 0, {}, 2, 0.25f});
  }
  double now = 0;
  for (auto _ : state) {
    recorder.capture(events, now, 1280, 720, 1.0f / 60.0f);
    now += 1.0 / 60.0;
  }
}
BENCHMARK(BM_RecordFrame)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

}  // namespace
