// The windowed city frame at 1280 x 720 as the player sees it standing at the start, at
// noon and at night, at every graphics preset, with the start street's crowd and traffic
// at density 1 and 4 (Medium at noon once more without shadows, for their share): logic,
// the HUD and the 3D view, GPU work included (glFinish). The renderer's counts of the last
// frame are counters beside the time: draw calls, triangles, visuals visited (the shadow
// pass's share apart) and the card's memory in MiB.
// Run it under SDL_VIDEODRIVER=offscreen with no display.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/Options.h"
#include "app/Services.h"
#include "app/script/ScriptedRun.h"
#include "content/scenes/GameScenes.h"
#include "content/traffic/CitySpawners.h"
#include "core/Application.h"
#include "core/Runtime.h"
#include "core/SceneManager.h"
#include "core/Screen.h"
#include "core/SettingsStore.h"
#include "core/render/QualitySettings.h"
#include "core/time/Random.h"
#include "platform/render/GameWindow.h"
#include "bench_window.h"
#include "platform/render/RenderService.h"
#include "platform/ui/CanvasService.h"
#include "platform/window/EventPump.h"

namespace {

void cityFrames(benchmark::State& state, float hour, int preset, float density, bool shadows = true) {
  auto window = openBenchWindow(state);
  if (!window) return;
  std::string error;
  const auto dir = std::filesystem::temp_directory_path() / ("bench_city_render_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  static bool once = [&] {
    SettingsStore::openGlobal(dir);
    registerGameScenes();
    Application::setHeadless(false);
    return true;
  }();
  (void)once;
  const auto script = dir / "hour.json";
  std::ofstream(script) << R"({"actions":[{"do":"wait","until":"clock.hour != null"},{"do":"setHour","hour":)" << hour << "}]}";
  Random::seed(1);
  setCrowdDensity(density);
  Options options;
  options.density = density;
  options.scene = 2;
  options.script = script.string();
  Runtime runtime;
  installServices(runtime, options);
  auto* canvas = runtime.service<CanvasService>();
  auto* renderer = runtime.service<RenderService>();
  runtime.setScene(SceneManager::build(2));
  std::unique_ptr<ScriptedRun> scripted = ScriptedRun::prepare(options, error);
  if (!scripted || !scripted->start(runtime, error)) {
    state.SkipWithError(("no script: " + error).c_str());
    return;
  }
  QualitySettings::Level& level = QualitySettings::levels[static_cast<std::size_t>(preset)];
  const int shadowResolution = level.shadowResolution;
  if (!shadows) level.shadowResolution = 0;
  auto frame = [&] {
    EventPump::pump();
    Screen::width = window->width();
    Screen::height = window->height();
    scripted->beforeFrame(runtime);
    runtime.frame(1.0f / 60.0f);
    QualitySettings::setQualityLevel(preset);
    canvas->present(*runtime.scene());
    renderer->present(*runtime.scene());
    renderer->finish();
    window->swap();
  };
  for (int i = 0; i < 240; ++i) frame();  // loaded, the hour set and its fades done
  // Means over the timed frames, and the most a frame took (the map redraws every other one).
  double frames = 0, calls = 0, triangles = 0, visited = 0, shadowCalls = 0, shadowTriangles = 0, shadowVisited = 0;
  int mostCalls = 0;
  double mostTriangles = 0;
  for (auto _ : state) {
    frame();
    const FrameCounters& c = renderer->counters();
    frames += 1;
    calls += c.drawCalls, triangles += static_cast<double>(c.triangles), visited += c.visualsVisited;
    shadowCalls += c.shadow.drawCalls, shadowTriangles += static_cast<double>(c.shadow.triangles), shadowVisited += c.shadow.visualsVisited;
    mostCalls = std::max(mostCalls, c.drawCalls);
    mostTriangles = std::max(mostTriangles, static_cast<double>(c.triangles));
  }
  const FrameCounters& c = renderer->counters();
  frames = std::max(frames, 1.0);
  state.counters["drawCalls"] = calls / frames;
  state.counters["drawCallsMax"] = mostCalls;
  state.counters["triangles"] = triangles / frames;
  state.counters["trianglesMax"] = mostTriangles;
  state.counters["visited"] = visited / frames;
  state.counters["shadowCalls"] = shadowCalls / frames;
  state.counters["shadowTris"] = shadowTriangles / frames;
  state.counters["shadowVisited"] = shadowVisited / frames;
  state.counters["gpuMiB"] = static_cast<double>(c.textureBytes + c.bufferBytes) / (1024.0 * 1024.0);
  setCrowdDensity(1.0f);
  level.shadowResolution = shadowResolution;
  renderer->releaseGl();
  window.reset();
}

constexpr int kLow = 0, kMedium = 1, kHigh = 2, kUltra = 3;

void BM_CityFrame(benchmark::State& state) {
  const int preset = static_cast<int>(state.range(0));
  const float hour = static_cast<float>(state.range(1));
  const float density = static_cast<float>(state.range(2));
  state.SetLabel(QualitySettings::levels[static_cast<std::size_t>(preset)].name + (hour < 18 ? " noon" : " night") +
                 (density > 1 ? " x4" : ""));
  cityFrames(state, hour, preset, density);
}
void BM_CityFrameNoonNoShadows(benchmark::State& state) { cityFrames(state, 12.0f, kMedium, 1.0f, false); }

}  // namespace

// preset, hour, density
BENCHMARK(BM_CityFrame)
    ->ArgsProduct({{kLow, kMedium, kHigh, kUltra}, {12, 22}, {1, 4}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();
BENCHMARK(BM_CityFrameNoonNoShadows)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
