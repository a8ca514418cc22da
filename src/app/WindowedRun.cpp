#include "app/WindowedRun.h"

#include <cstdio>
#include <memory>

#include "app/HeadlessRun.h"
#include "app/Options.h"
#include "app/script/ScriptedRun.h"
#include "core/Application.h"
#include "core/Runtime.h"
#include "core/Screen.h"
#include "core/SettingsStore.h"
#include "core/time/Time.h"
#include "platform/render/GameWindow.h"
#include "platform/render/RenderService.h"
#include "platform/render/Screenshot.h"
#include "platform/window/EventPump.h"

namespace {

// Writes the frame just presented; the exit code of the run.
int saveScreenshot(RenderService& renderer, const std::string& path) {
  int w = 0, h = 0;
  auto pixels = renderer.readPixels(w, h);
  std::string error;
  if (!writePng(path, w, h, pixels, error)) {
    std::fprintf(stderr, "boulevard: screenshot failed: %s\n", error.c_str());
    return 1;
  }
  std::printf("boulevard: wrote %s (%dx%d) at %.2f s game time\n", path.c_str(), w, h, static_cast<double>(Time::time()));
  return 0;
}

}  // namespace

int runWindowed(Runtime& runtime, const Options& options, ScriptedRun* scripted) {
  GameWindow::Config config;
  config.width = options.width;
  config.height = options.height;
  config.fullscreen = options.fullscreen;
  std::string error;
  auto window = GameWindow::open(config, error);
  if (!window) {
    std::fprintf(stderr, "boulevard: no window: %s\n", error.c_str());
    return -1;
  }
  RenderService* renderer = runtime.service<RenderService>();
  if (!renderer) {
    runtime.addService(std::make_unique<RenderService>());
    renderer = runtime.service<RenderService>();
  }
  runtime.setPresenting(true);

  // A screenshot run steps the fixed frame time so the same seed gives the same picture.
  const bool screenshot = !options.screenshot.empty();
  int code = 0;
  long frames = 0;
  const double start = GameWindow::now();
  double last = start;
  while (!Application::quitRequested()) {
    if (options.frames && frames >= *options.frames) break;
    if (options.seconds && !screenshot && GameWindow::now() - start >= *options.seconds) break;
    EventPump::pump();
    Screen::width = window->width();
    Screen::height = window->height();
    double now = GameWindow::now();
    float dt = screenshot ? options.frameTime : static_cast<float>(now - last);
    last = now;
    if (scripted) scripted->beforeFrame(runtime);
    runtime.frame(dt);
    SettingsStore::flushGlobal();
    if (scripted) scripted->afterFrame(runtime, GameWindow::now() - now);
    ++frames;
    if (scripted && scripted->stopRequested()) break;
    if (!renderer->healthy()) {
      code = 1;
      break;
    }
    if (screenshot && Time::time() + 1e-4 >= static_cast<float>(options.screenshotAt)) {
      code = saveScreenshot(*renderer, options.screenshot);
      break;
    }
    window->swap();
    if (Time::targetFrameRate > 0 && !screenshot) GameWindow::sleep(last + 1.0 / Time::targetFrameRate - GameWindow::now());
  }
  SettingsStore::flushGlobal();
  renderer->releaseGl();
  runtime.setPresenting(false);
  window.reset();
  printSummary(runtime);
  if (scripted) {
    int scriptCode = scripted->finish(runtime);
    if (code == 0) code = scriptCode;
  }
  return code;
}
