// The windowed city frame at 1280 x 720 as the player sees it standing at the start, at
// noon and at night, at the graphics presets ("Low" is a new player's, "Medium" the first
// with sun shadows; once more without them, for their share): logic, the HUD and the 3D
// view, GPU work included (glFinish). The draw calls of the last frame are a counter.
// Run it under SDL_VIDEODRIVER=offscreen with no display.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/Options.h"
#include "app/Services.h"
#include "app/script/ScriptedRun.h"
#include "content/scenes/GameScenes.h"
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

void cityFrames(benchmark::State& state, float hour, int preset, bool shadows = true) {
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
  Options options;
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
  for (auto _ : state) frame();
  state.counters["drawCalls"] = renderer->drawCalls();
  level.shadowResolution = shadowResolution;
  renderer->releaseGl();
  window.reset();
}

constexpr int kLow = 0, kMedium = 1, kHigh = 2;

void BM_CityFrameNoon(benchmark::State& state) { cityFrames(state, 12.0f, kMedium); }
void BM_CityFrameNight(benchmark::State& state) { cityFrames(state, 22.0f, kMedium); }
void BM_CityFrameNoonHigh(benchmark::State& state) { cityFrames(state, 12.0f, kHigh); }
void BM_CityFrameNoonLow(benchmark::State& state) { cityFrames(state, 12.0f, kLow); }
void BM_CityFrameNoonNoShadows(benchmark::State& state) { cityFrames(state, 12.0f, kMedium, false); }

}  // namespace

BENCHMARK(BM_CityFrameNoon)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_CityFrameNight)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_CityFrameNoonHigh)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_CityFrameNoonLow)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_CityFrameNoonNoShadows)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
